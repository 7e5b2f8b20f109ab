// Draws the page's home-screen icons: the nine-segment ring of the finish gate in the nine
// colours on ink, a gold dot for the player in the middle. The ring stays inside the
// middle 80 % of the square, so the same picture serves as a maskable icon (a phone may
// crop it to a circle or a rounded square). Plain PNG, made with node's zlib only.
// Usage: node tools/make_icons.mjs OUT_DIR   (writes icon-192.png and icon-512.png)
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";

const nine = ["#FF6B5B", "#FFA53D", "#FFD84A", "#9AD94B", "#35D0B0", "#4CB2FF", "#6B6BFF", "#C77DFF", "#FF7EB6"];
const ink = "#2B2D42", gold = "#FFC23D";
const rgb = (hex) => [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));

// The colour at a point of the unit square (0..1, y down).
function colourAt(x, y) {
  const dx = x - 0.5, dy = y - 0.5;
  const r = Math.hypot(dx, dy);
  if (r < 0.09) return gold;
  if (r >= 0.24 && r <= 0.38) {
    // Clockwise from the top; a small gap between segments, as between the gate's blocks.
    const turn = (Math.atan2(dx, -dy) / (2 * Math.PI) + 1) % 1;
    const at = turn * 9, segment = Math.floor(at);
    if (at - segment > 0.06 && at - segment < 0.94) return nine[segment];
  }
  return ink;
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(buf) {
  let c = 0xffffffff;
  for (const b of buf) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const len = Buffer.alloc(4), crc = Buffer.alloc(4);
  len.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, "ascii"), data]);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([len, body, crc]);
}

export function icon(size) {
  const ss = 4;  // samples a side per pixel: smooth edges
  const rows = Buffer.alloc(size * (size * 3 + 1));
  for (let y = 0; y < size; y++) {
    rows[y * (size * 3 + 1)] = 0;  // filter: none
    for (let x = 0; x < size; x++) {
      const sum = [0, 0, 0];
      for (let sy = 0; sy < ss; sy++)
        for (let sx = 0; sx < ss; sx++) {
          const c = rgb(colourAt((x + (sx + 0.5) / ss) / size, (y + (sy + 0.5) / ss) / size));
          for (let i = 0; i < 3; i++) sum[i] += c[i];
        }
      for (let i = 0; i < 3; i++) rows[y * (size * 3 + 1) + 1 + x * 3 + i] = Math.round(sum[i] / (ss * ss));
    }
  }
  const head = Buffer.alloc(13);
  head.writeUInt32BE(size, 0);
  head.writeUInt32BE(size, 4);
  head[8] = 8;  // bits per channel
  head[9] = 2;  // RGB
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk("IHDR", head),
                        chunk("IDAT", zlib.deflateSync(rows, { level: 9 })), chunk("IEND", Buffer.alloc(0))]);
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const out = process.argv[2];
  if (!out) {
    console.error("usage: node tools/make_icons.mjs OUT_DIR");
    process.exit(2);
  }
  fs.mkdirSync(out, { recursive: true });
  for (const size of [192, 512]) fs.writeFileSync(path.join(out, `icon-${size}.png`), icon(size));
}
