// The two clients under test, driven through the same automation commands: the page through
// window.okeyAutomation, the desktop program through its standard input. The flows below run
// unchanged on both.
import { spawn } from "node:child_process";
import { createInterface } from "node:readline";

export const patienceSeconds = Number(process.env.OKEY_PATIENCE_SECONDS || 60);

function findNamed(tree, name) {
  if (!tree) return null;
  if (tree.name === name) return tree;
  for (const child of tree.children || []) {
    const found = findNamed(child, name);
    if (found) return found;
  }
  return null;
}

class Client {
  async node(path) {
    const reply = await this.command(`dump ${path}`);
    return reply && reply.node ? reply.node : null;
  }
  async shown(path) {
    const n = await this.node(path);
    return Boolean(n && n.activeInHierarchy);
  }
  async fullyShown(path) {
    const n = await this.node(path);
    return Boolean(n && n.activeInHierarchy && n.alpha > 0.99);
  }
  // Asks `ready` until it holds; each look is a command answered in a frame, which paces it.
  async waitUntil(what, ready, seconds = patienceSeconds) {
    const deadline = Date.now() + seconds * 1000;
    for (;;) {
      if (await ready()) return;
      if (Date.now() > deadline) throw new Error(`${this.who}: no ${what} after ${seconds} s`);
      await new Promise((r) => setTimeout(r, 50));
    }
  }
  async click(path) {
    const reply = await this.command(`click ${path}`);
    if (typeof reply.hit !== "string") throw new Error(`${this.who}: click ${path}: ${JSON.stringify(reply)}`);
  }

  async logInAsGuest() {
    await this.waitUntil("guest login button", () => this.fullyShown("GuestLoginButton"));
    await this.tap("GuestLoginButton");
    await this.waitUntil("lobby with the profile's name", async () => {
      const profile = await this.node("LOBBYSCREEN/ProfileObject");
      const label = profile && profile.activeInHierarchy ? findNamed(profile, "Name") : null;
      this.name = label ? label.text : "";
      return this.name !== "";
    });
    await this.waitUntil("lobby fully shown", () => this.fullyShown("LOBBYSCREEN"));
  }
  async openTable() {
    await this.waitUntil("create button", () => this.shown("CreateGameButton"));
    await this.tap("CreateGameButton");
    await this.waitUntil("create panel", () => this.fullyShown("CreatePanel"));
    await this.tap("CreatePanel/CreateButton");
    await this.waitUntil("table", () => this.shown("VIREL"));
  }
  async rack() {
    const rackNode = await this.node("istakaObj");
    const tiles = [];
    for (const tile of (rackNode && rackNode.children) || []) {
      if (!tile.name.startsWith("Tile(") || !tile.activeInHierarchy) continue;
      const id = parseInt(tile.name.slice(5), 10);
      const [x, y] = tile.local;
      if (!(id > 0) || (Math.abs(y - 71.5) > 10 && Math.abs(y + 45.5) > 10)) continue;
      tiles.push({ id, name: tile.name, x, y, world: tile.world });
    }
    return tiles;
  }
  async ownSeat() {
    const seats = await this.node("playersObjArr");
    for (const view of (seats && seats.children) || []) {
      const occupied = findNamed(view, "Occupied");
      const label = findNamed(view, "NameText");
      if (!occupied || !occupied.activeInHierarchy || !label) continue;
      let shown = label.text || "";
      if (shown.endsWith(".")) shown = shown.slice(0, -1);
      if (shown && this.name.startsWith(shown)) return parseInt(view.name.slice(8), 10);
    }
    return 0;
  }
  async myTurn() {
    const seat = await this.ownSeat();
    return seat !== 0 && this.shown(`Player (${seat})/Occupied/TurnRing`);
  }
  async sitDownToADeal() {
    await this.logInAsGuest();
    await this.openTable();
    await this.waitUntil("bots and the deal", async () =>
      (await this.rack()).length >= 14 && (await this.ownSeat()) !== 0);
  }
}

// The page in a browser tab; `tap` and the moves below go through the touch screen.
export class PageClient extends Client {
  constructor(page, who = "page") {
    super();
    this.page = page;
    this.who = who;
    this.name = "";
  }
  command(line) {
    return this.page.evaluate((l) => window.okeyAutomation(l), line);
  }
  // Canvas units (origin in the middle, y up, 1920 x 1080 fitted into the page) to CSS pixels.
  async toPage([x, y]) {
    const { w, h } = await this.page.evaluate(() => ({ w: innerWidth, h: innerHeight }));
    const scale = Math.min(w / 1920, h / 1080);
    return { x: (w - 1920 * scale) / 2 + (x + 960) * scale, y: (h - 1080 * scale) / 2 + (540 - y) * scale };
  }
  async centreOf(path) {
    const n = await this.node(path);
    if (!n) throw new Error(`${this.who}: no ${path}`);
    return this.toPage(n.world);
  }
  // A finger on the node once it has come to rest (panels slide in as they fade in).
  async tap(path) {
    let last = null;
    await this.waitUntil(`${path} at rest`, async () => {
      const n = await this.node(path);
      const now = n ? JSON.stringify([n.world, n.scale, n.alpha]) : null;
      const still = now !== null && now === last;
      last = now;
      return still;
    });
    const at = await this.centreOf(path);
    await this.page.touchscreen.tap(at.x, at.y);
  }
  // A finger put down at `from`, moved in steps to `to` and lifted there, a frame apart.
  async touchDrag(from, to, { waitAfterDown } = {}) {
    const ts = this.page.touchscreen;
    await ts.touchStart(from.x, from.y);
    await this.command("frame");
    if (waitAfterDown) await waitAfterDown();
    const steps = 8;
    for (let i = 1; i <= steps; ++i) {
      await ts.touchMove(from.x + ((to.x - from.x) * i) / steps, from.y + ((to.y - from.y) * i) / steps);
      await this.command("frame");
    }
    await ts.touchEnd();
    await this.command("frame");
  }
}

// The desktop program, headless, on its automation channel.
export class DesktopClient extends Client {
  constructor({ exe, port, caFile, settingsDir, who = "desktop" }) {
    super();
    this.who = who;
    this.name = "";
    this.child = spawn(exe, ["--headless", "--automation", "--host", "localhost", "--port", String(port),
      "--ca-file", caFile, "--settings-dir", settingsDir], { stdio: ["pipe", "pipe", "pipe"] });
    this.log = "";
    this.child.stderr.on("data", (d) => { this.log += d; });
    this.waiting = [];
    createInterface({ input: this.child.stdout }).on("line", (line) => {
      const settle = this.waiting.shift();
      if (settle) settle(JSON.parse(line));
    });
  }
  command(line) {
    return new Promise((resolve) => {
      this.waiting.push(resolve);
      this.child.stdin.write(line + "\n");
    });
  }
  tap(path) {
    return this.click(path);
  }
  async quit() {
    if (this.child.exitCode !== null) return;
    this.child.stdin.end();
    await new Promise((r) => { this.child.once("exit", r); setTimeout(() => { this.child.kill(); r(); }, 5000); });
  }
}

export { findNamed };
