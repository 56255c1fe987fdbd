// A TLS proxy in front of the game server that keeps the text frames each client sends. It
// presents the server's own certificate (the clients trust its CA) and checks the server's
// certificate on the way on; everything passes unchanged, and the client-to-server stream is
// read alongside: HTTP requests, then after an upgrade the masked WebSocket frames.
import { connect, createServer } from "node:tls";
import { readFileSync } from "node:fs";

function frameReader(onText) {
  let buffer = Buffer.alloc(0);
  let upgraded = false;
  let pieces = [];
  return (chunk) => {
    buffer = Buffer.concat([buffer, chunk]);
    for (;;) {
      if (!upgraded) {
        const end = buffer.indexOf("\r\n\r\n");
        if (end < 0) return;
        const head = buffer.toString("latin1", 0, end);
        buffer = buffer.subarray(end + 4);
        if (/^upgrade:\s*websocket/im.test(head)) upgraded = true;
        continue;
      }
      if (buffer.length < 2) return;
      const fin = (buffer[0] & 0x80) !== 0;
      const opcode = buffer[0] & 0x0f;
      let length = buffer[1] & 0x7f;
      let at = 2;
      if (length === 126) {
        if (buffer.length < 4) return;
        length = buffer.readUInt16BE(2);
        at = 4;
      } else if (length === 127) {
        if (buffer.length < 10) return;
        length = Number(buffer.readBigUInt64BE(2));
        at = 10;
      }
      const masked = (buffer[1] & 0x80) !== 0;
      const maskAt = at;
      if (masked) at += 4;
      if (buffer.length < at + length) return;
      const payload = Buffer.from(buffer.subarray(at, at + length));
      if (masked) for (let i = 0; i < payload.length; ++i) payload[i] ^= buffer[maskAt + (i % 4)];
      buffer = buffer.subarray(at + length);
      if (opcode === 1 || opcode === 0) {
        pieces.push(payload);
        if (fin) {
          onText(Buffer.concat(pieces).toString("utf8"));
          pieces = [];
        }
      }
    }
  };
}

export async function startRecordingProxy({ serverPort, certFile, keyFile, caFile }) {
  const frames = [];
  const proxy = createServer({ cert: readFileSync(certFile), key: readFileSync(keyFile) }, (client) => {
    const upstream = connect({ host: "localhost", port: serverPort, ca: readFileSync(caFile), servername: "localhost" });
    const read = frameReader((text) => frames.push(text));
    client.on("data", (d) => { read(d); upstream.write(d); });
    upstream.on("data", (d) => client.write(d));
    const end = () => { client.destroy(); upstream.destroy(); };
    client.on("error", end); upstream.on("error", end); client.on("close", end); upstream.on("close", end);
  });
  await new Promise((r) => proxy.listen(0, "127.0.0.1", r));
  return {
    port: proxy.address().port,
    frames,
    close: () => new Promise((r) => proxy.close(r)),
  };
}
