// The browser client on a phone's viewport, against the real server: touch play, the same wire
// as the desktop program, and the figures of the page (size, start-up, idle CPU), printed.
import { test, after } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, readdirSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { startServer } from "./server.mjs";
import { phone, startBrowser } from "./browser.mjs";
import { DesktopClient, PageClient, findNamed } from "./clients.mjs";
import { startRecordingProxy } from "./recording_proxy.mjs";
import { decodePng, shareOf } from "./png.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const serverExe = process.env.OKEY_SERVER_EXE || join(root, "build/release/server/okey-server");
const clientExe = process.env.OKEY_CLIENT_EXE || join(root, "build/release/app/okey");
const webDir = process.env.OKEY_WEB_DIR || join(root, "build/web");
const shots = process.env.OKEY_WEB_SHOTS || join(root, "build/web-test");
const idleSeconds = Number(process.env.OKEY_IDLE_SECONDS || 20);
mkdirSync(shots, { recursive: true });

// Bots sit at once and move quickly; the own turn never runs out, so every own move is the test's.
const fastBots = ["--bot-delay", "0", "--bot-pace", "0.05", "--turn-seconds", "600"];
const cleanups = [];
after(async () => { for (const c of cleanups.reverse()) await c(); });

function figure(text) { console.log(`figure: ${text}`); }

async function rendererCpuSeconds(browser) {
  const session = await browser.target().createCDPSession();
  const info = await session.send("SystemInfo.getProcessInfo");
  await session.detach();
  let renderer = 0, gpu = 0;
  for (const p of info.processInfo) {
    if (p.type === "renderer") renderer += p.cpuTime;
    if (p.type === "GPU") gpu += p.cpuTime;
  }
  return { renderer, gpu };
}

// A finger from a node's centre to another's (canvas positions from the dump).
async function dragByTouch(client, fromPath, toPath, options) {
  const from = await client.centreOf(fromPath);
  const to = await client.centreOf(toPath);
  await client.touchDrag(from, to, options);
}

function freeSlot(rack) {
  for (let slot = 0; slot < 28; ++slot) {
    const x = -514 + 78 * (slot % 14);
    const y = slot < 14 ? 71.5 : -45.5;
    if (!rack.some((t) => Math.abs(t.x - x) < 20 && Math.abs(t.y - y) < 20)) return `Dizim (${slot})`;
  }
  return null;
}

async function rackAtRest(client) {
  let last = "";
  await client.waitUntil("the rack at rest", async () => {
    const now = JSON.stringify((await client.rack()).map((t) => [t.id, t.x, t.y]));
    const still = now === last;
    last = now;
    return still;
  });
}

async function discardByDrag(client) {
  await rackAtRest(client);
  const rack = await client.rack();
  const tile = rack[rack.length - 1];
  await dragByTouch(client, `istakaObj/${tile.name}`, "Put (2)");
  // The bots are quick: the turn may be back before a look finds it gone.
  await client.waitUntil("the discard off the rack", async () => {
    const now = await client.rack();
    return now.length === rack.length - 1 && !now.some((t) => t.id === tile.id);
  });
  return tile.id;
}

// Two quick taps on a rack tile discard it, as a double click does.
async function discardByDoubleTap(client) {
  await rackAtRest(client);
  const rack = await client.rack();
  const tile = rack[0];
  const at = await client.centreOf(`istakaObj/${tile.name}`);
  await client.page.touchscreen.tap(at.x, at.y);
  await client.page.touchscreen.tap(at.x, at.y);
  await client.waitUntil("the double-tapped tile off the rack", async () => {
    const now = await client.rack();
    return now.length === rack.length - 1 && !now.some((t) => t.id === tile.id);
  });
  return tile.id;
}

// The room in the middle of the lobby's carousel: the largest of its items.
async function middleRoom(client) {
  const list = await client.node("SwipeScript/preroomObjArr");
  let best = null;
  for (const item of list.children) if (!best || item.scale[0] > best.scale[0]) best = item;
  return best.name;
}

async function drawByTouch(client) {
  await rackAtRest(client);
  const before = await client.rack();
  const slot = freeSlot(before);
  assert.ok(slot, "a free slot on the rack");
  const from = await client.centreOf("PullTile");
  const to = await client.centreOf(slot);
  await client.touchDrag(from, to, {
    // The drawn tile comes once the server answers, under the finger.
    waitAfterDown: () => client.waitUntil("the drawn tile", async () => {
      const rackNode = await client.node("istakaObj");
      return findNamed(rackNode, "Tile(PulledTile)") !== null;
    }),
  });
  await client.waitUntil("fifteen tiles after the draw", async () => (await client.rack()).length === before.length + 1);
}

test("a guest plays on a phone by touch: login, lobby, a table, a draw, a discard, a chat line", async () => {
  const server = await startServer({ serverExe, webDir, extraArgs: fastBots });
  cleanups.push(() => server.stop());
  const chromium = await startBrowser({ caFile: server.caFile });
  cleanups.push(() => chromium.close());
  const page = await chromium.newPhonePage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  const client = new PageClient(page, "phone");

  const opened = Date.now();
  await page.goto(`https://localhost:${server.port}/`);
  await client.waitUntil("the login screen", () => client.fullyShown("GuestLoginButton"));
  await client.command("frame");
  figure(`login screen drawn ${((Date.now() - opened) / 1000).toFixed(2)} s after the page was opened (goal 2 s)`);
  await page.screenshot({ path: join(shots, "login.png") });

  await client.logInAsGuest();
  await client.command("wait 1");
  await page.screenshot({ path: join(shots, "lobby.png") });

  // Idle in the lobby: the page should cost next to nothing.
  const before = await rendererCpuSeconds(chromium.browser);
  await new Promise((r) => setTimeout(r, idleSeconds * 1000));
  const afterIdle = await rendererCpuSeconds(chromium.browser);
  figure(`idle lobby over ${idleSeconds} s: page process ${(100 * (afterIdle.renderer - before.renderer) / idleSeconds).toFixed(2)} % of a core ` +
    `(goal 2 %), GPU process ${(100 * (afterIdle.gpu - before.gpu) / idleSeconds).toFixed(2)} %`);

  // A swipe up the carousel brings the next room to the middle.
  assert.equal(await middleRoom(client), "Room (1)");
  const carousel = await client.node("SwipeScript");
  await client.touchDrag(await client.toPage(carousel.world),
    await client.toPage([carousel.world[0], carousel.world[1] + 80]));
  await client.waitUntil("the next room in the middle", async () => (await middleRoom(client)) === "Room (2)");
  await client.waitUntil("the lobby of the new room", () => client.fullyShown("LOBBYSCREEN"));

  await client.openTable();
  await client.waitUntil("the bots and the deal", async () =>
    (await client.rack()).length >= 14 && (await client.ownSeat()) !== 0);

  // The one who opens the table starts with fifteen tiles and discards first; then he draws.
  await client.waitUntil("the own turn", () => client.myTurn());
  if ((await client.rack()).length === 15) await discardByDrag(client);
  await client.waitUntil("the own turn again", () => client.myTurn());
  await drawByTouch(client);
  assert.ok((await discardByDoubleTap(client)) > 0);

  // The chat field's focus gives the page's hidden text entry the focus (a phone's keyboard
  // comes up for nothing else); the keys are typed into that element, a typo taken back with
  // Backspace, and Turkish words committed at once as a phone's keyboard commits a composition
  // (longer than one of SDL's text events holds).
  const entryFocused = () => page.evaluate(() => document.activeElement && document.activeElement.id === "entry");
  await client.tap("ButtonChatPanel");
  // At once, while the tap was handled: a phone opens its keyboard for no later focus.
  assert.ok(await entryFocused(), "the text entry focused by the tap itself");
  await client.waitUntil("the chat panel", () => client.fullyShown("ChatPanel"));
  const entryStyle = await page.evaluate(() => {
    const style = getComputedStyle(document.getElementById("entry"));
    return { display: style.display, fontSize: parseFloat(style.fontSize) };
  });
  assert.notEqual(entryStyle.display, "none");
  assert.ok(entryStyle.fontSize >= 16, `the entry's font is ${entryStyle.fontSize}px: iOS would zoom`);
  await page.keyboard.type("Merhaba masaa");
  await page.keyboard.press("Backspace");
  await page.evaluate(() => {
    const entry = document.getElementById("entry");
    entry.dispatchEvent(new CompositionEvent("compositionstart", { data: "" }));
    const words = " çğıİöşü ÇĞÖŞÜ çğ";
    entry.value += words;
    entry.dispatchEvent(new InputEvent("input", { inputType: "insertCompositionText", data: words, isComposing: true }));
    entry.dispatchEvent(new CompositionEvent("compositionend", { data: words }));
  });
  await page.keyboard.press("Enter");
  const line = "Merhaba masa çğıİöşü ÇĞÖŞÜ çğ";
  await client.waitUntil("the chat line in the table's log", async () => {
    const log = await client.node("GameChatLorem");
    return Boolean(log && log.text && log.text.includes(line));
  });
  await client.tap("ButtonChatPanel");
  await client.waitUntil("the text entry let go", async () => !(await entryFocused()));
  await client.command("wait 0.6");

  // Nothing scrolled or zoomed the page under the fingers.
  const view = await page.evaluate(() => ({ x: scrollX, y: scrollY, scale: visualViewport.scale }));
  assert.deepEqual(view, { x: 0, y: 0, scale: 1 });

  const shot = join(shots, "table.png");
  await page.screenshot({ path: shot });
  const image = decodePng(await page.screenshot({ type: "png" }));
  assert.equal(image.width, Math.round(915 * 2.6));
  assert.equal(image.height, Math.round(412 * 2.6));
  // As the scene tests read a picture: the rack holds tiles (their light faces), the felt around
  // the middle is green, and the bars beside the 16:9 canvas are dark.
  const rackNode = await client.node("istakaObj");
  const rackAt = await client.toPage(rackNode.world);
  const dpr = 2.6;
  const rackBox = { x0: (rackAt.x - 200) * dpr, x1: (rackAt.x + 200) * dpr, y0: (rackAt.y - 10) * dpr, y1: (rackAt.y + 10) * dpr };
  const light = (r, g, b) => r > 200 && g > 190 && b > 150;
  assert.ok(shareOf(image, rackBox, light) > 0.2, "tile faces on the rack");
  const middle = await client.toPage([0, 150]);
  const feltBox = { x0: (middle.x - 30) * dpr, x1: (middle.x + 30) * dpr, y0: (middle.y - 10) * dpr, y1: (middle.y + 10) * dpr };
  assert.ok(shareOf(image, feltBox, (r, g, b) => g > r && g > b) > 0.5, "green felt in the middle");
  assert.deepEqual(errors, [], "no script error on the page");

  // Held upright, the page asks in Turkish for the phone to be turned.
  await page.setViewport({ ...phone, width: 412, height: 915, isLandscape: false });
  const hint = await page.evaluate(() => {
    const turn = document.getElementById("turn");
    return { shown: getComputedStyle(turn).display !== "none", text: turn.textContent };
  });
  assert.deepEqual(hint, { shown: true, text: "Oynamak için telefonu yan çevirin" });
  await page.screenshot({ path: join(shots, "portrait.png") });

  let bytes = 0;
  for (const f of readdirSync(webDir)) if (f.endsWith(".gz")) bytes += statSync(join(webDir, f)).size;
  figure(`page files gzipped: ${(bytes / 1e6).toFixed(2)} MB (goal 8 MB)`);
});

// The frames a client sends, as the server receives them, for one path through the game: the
// guest login, the room's table list asked for, a table created, a tile discarded.
async function framesOf(makeClient) {
  const dealFile = join(mkdtempSync(join(tmpdir(), "okey-web-deal-")), "deal.txt");
  writeFileSync(dealFile, "49\n1 2 3 4 5 6 7 27 28 29 30 31 32 33 26\n");
  const server = await startServer({ serverExe, webDir, extraArgs: [...fastBots, "--deal-file", dealFile] });
  const proxy = await startRecordingProxy({ serverPort: server.port, certFile: server.certFile, keyFile: server.keyFile, caFile: server.caFile });
  const { client, stop } = await makeClient(proxy.port, server.caFile);
  try {
    await client.logInAsGuest();
    // Showing the lobby asks for the room's table list.
    await client.waitUntil("the table list asked for", async () => proxy.frames.some((f) => f.startsWith('{"l":')));
    await client.openTable();
    await client.waitUntil("bots and the deal", async () =>
      (await client.rack()).length >= 14 && (await client.ownSeat()) !== 0);
    await client.waitUntil("fifteen tiles and the first turn", async () =>
      (await client.rack()).length === 15 && (await client.myTurn()));
    await rackAtRest(client);
    const reply = await client.command('drag "istakaObj/Tile(26)" "Put (2)"');
    assert.ok(reply.hit, `discard: ${JSON.stringify(reply)}`);
    await client.waitUntil("the discard sent", async () => proxy.frames.includes('{"tile":26}'));
  } finally {
    await stop();
    await proxy.close();
    await server.stop();
    rmSync(dirname(dealFile), { recursive: true, force: true });
  }
  return proxy.frames;
}

// The device description is the one thing the two programs cannot share: a browser's user agent
// against the machine's model and system.
function comparable(frame) {
  return frame.replace(/("chz": ")(?:[^"\\]|\\.)*(")/, "$1…$2");
}

test("the page sends the desktop program's frames, byte for byte", async () => {
  const deviceId = "0123456789abcdef0123456789abcdef";
  const desktopFrames = await framesOf(async (port, caFile) => {
    const settingsDir = mkdtempSync(join(tmpdir(), "okey-web-desktop-"));
    writeFileSync(join(settingsDir, "settings.json"), JSON.stringify({ s_deviceid: deviceId }));
    const client = new DesktopClient({ exe: clientExe, port, caFile, settingsDir });
    return { client, stop: async () => { await client.quit(); rmSync(settingsDir, { recursive: true, force: true }); } };
  });
  const chromiumCa = { value: null };
  const pageFrames = await framesOf(async (port, caFile) => {
    chromiumCa.value = await startBrowser({ caFile });
    const page = await chromiumCa.value.newPhonePage();
    await page.evaluateOnNewDocument((id) => {
      if (!localStorage.getItem("okey.settings.s_deviceid")) localStorage.setItem("okey.settings.s_deviceid", id);
    }, deviceId);
    await page.goto(`https://localhost:${port}/`);
    const client = new PageClient(page, "page");
    // The page taps where the desktop client clicks: both through the automation channel here.
    client.tap = (path) => client.click(path);
    return { client, stop: () => chromiumCa.value.close() };
  });

  const kinds = [
    ["login", (f) => f.startsWith('{"dev"')],
    ["table list", (f) => f.startsWith('{"l":')],
    ["create", (f) => f.startsWith('{"cr"')],
    ["discard", (f) => f.startsWith('{"tile"')],
  ];
  for (const [kind, is] of kinds) {
    const desktop = desktopFrames.find(is);
    const web = pageFrames.find(is);
    assert.ok(desktop, `the desktop program sent a ${kind} frame: ${JSON.stringify(desktopFrames)}`);
    assert.ok(web, `the page sent a ${kind} frame: ${JSON.stringify(pageFrames)}`);
    assert.equal(comparable(web), comparable(desktop), `the ${kind} frame`);
  }
  const login = pageFrames.find(kinds[0][1]);
  assert.ok(login.includes(`"dev": "${deviceId}"`), login);
  assert.ok(/"chz": ".* \(OS\)"/.test(login), `the page logs in as the desktop program does: ${login}`);
});
