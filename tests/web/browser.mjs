// Debian's Chromium, headless, in a scratch profile whose NSS database trusts the test server's
// CA (certutil), as a phone: 915 x 412 CSS pixels, device scale 2.6, touch, a mobile user agent.
// Certificate checks stay on.
import { execFileSync } from "node:child_process";
import { mkdtempSync, mkdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import puppeteer from "puppeteer-core";

export const phone = {
  width: 915,
  height: 412,
  deviceScaleFactor: 2.6,
  isMobile: true,
  hasTouch: true,
  isLandscape: true,
};
export const phoneUserAgent =
  "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) " +
  "Chrome/126.0.0.0 Mobile Safari/537.36";

export async function startBrowser({ caFile }) {
  const home = mkdtempSync(join(tmpdir(), "okey-web-browser-"));
  const nssdb = join(home, ".pki", "nssdb");
  mkdirSync(nssdb, { recursive: true });
  execFileSync("certutil", ["-d", `sql:${nssdb}`, "-N", "--empty-password"]);
  execFileSync("certutil", ["-d", `sql:${nssdb}`, "-A", "-t", "C,,", "-n", "okey-test-ca", "-i", caFile]);
  const args = [
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--no-first-run",
    "--no-default-browser-check",
    "--use-gl=angle",
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    `--window-size=${phone.width},${phone.height}`,
  ];
  // Chromium's sandbox refuses to start as root; everyone else keeps it.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath: process.env.OKEY_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    userDataDir: join(home, "profile"),
    env: { ...process.env, HOME: home },
    args,
  });
  return {
    browser,
    async newPhonePage() {
      const page = await browser.newPage();
      await page.setViewport(phone);
      await page.setUserAgent(phoneUserAgent);
      return page;
    },
    async close() {
      await browser.close();
      rmSync(home, { recursive: true, force: true });
    },
  };
}
