// The real game server on a free loopback port with a scratch data folder, serving the page.
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

export async function startServer({ serverExe, webDir, extraArgs = [] }) {
  const dataDir = mkdtempSync(join(tmpdir(), "okey-web-server-"));
  const args = ["--port", "0", "--data-dir", dataDir, "--web", webDir, ...extraArgs];
  const child = spawn(serverExe, args, { stdio: ["ignore", "pipe", "pipe"] });
  let log = "";
  child.stdout.on("data", (d) => { log += d; });
  child.stderr.on("data", (d) => { log += d; });
  const port = await new Promise((resolve, reject) => {
    const look = () => {
      const m = /listening on wss:\/\/[^\s]*:(\d+)/.exec(log);
      if (m) { resolve(Number(m[1])); return true; }
      return false;
    };
    child.stdout.on("data", look);
    child.on("exit", (code) => reject(new Error(`okey-server ended (${code}):\n${log}`)));
  });
  return {
    port,
    dataDir,
    caFile: join(dataDir, "ca.pem"),
    certFile: join(dataDir, "server.pem"),
    keyFile: join(dataDir, "server-key.pem"),
    log: () => log,
    caPem: () => readFileSync(join(dataDir, "ca.pem"), "utf8"),
    async stop() {
      if (child.exitCode === null) {
        child.kill("SIGTERM");
        await new Promise((r) => child.once("exit", r));
      }
      rmSync(dataDir, { recursive: true, force: true });
    },
  };
}
