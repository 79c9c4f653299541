#!/usr/bin/env node
// Draws the home-screen icons (a glowing vessel on black) and writes them as PNG
// files, so no picture is kept in the repository. Usage: make-icons.js OUTDIR
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

function crc32(buf) {
  let c, crc = 0xffffffff;
  for (let n = 0; n < buf.length; n++) {
    c = (crc ^ buf[n]) & 0xff;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    crc = (crc >>> 8) ^ c;
  }
  return (crc ^ 0xffffffff) >>> 0;
}

function png(w, h, rgba) {
  const chunk = (type, data) => {
    const len = Buffer.alloc(4);
    len.writeUInt32BE(data.length);
    const td = Buffer.concat([Buffer.from(type, 'ascii'), data]);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(td));
    return Buffer.concat([len, td, crc]);
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(w, 0);
  ihdr.writeUInt32BE(h, 4);
  ihdr[8] = 8;  // bit depth
  ihdr[9] = 6;  // RGBA
  const raw = Buffer.alloc((w * 4 + 1) * h);
  for (let y = 0; y < h; y++) {
    raw[y * (w * 4 + 1)] = 0;
    rgba.copy(raw, y * (w * 4 + 1) + 1, y * w * 4, (y + 1) * w * 4);
  }
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr),
    chunk('IDAT', zlib.deflateSync(raw, { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

// Signed distance to a rounded box centred at (cx, cy) with half sizes (hx, hy).
function roundBox(x, y, cx, cy, hx, hy, r) {
  const qx = Math.abs(x - cx) - hx + r, qy = Math.abs(y - cy) - hy + r;
  return Math.hypot(Math.max(qx, 0), Math.max(qy, 0)) + Math.min(Math.max(qx, qy), 0) - r;
}

const mixc = (a, b, t) => a.map((v, i) => v + (b[i] - v) * t);

// Colour of one point of the picture, in unit coordinates; `pad` shrinks the art
// for the maskable icon's safe zone.
function sample(u, v, pad) {
  const s = 1 - 2 * pad;
  const x = (u - pad) / s, y = (v - pad) / s;
  let col = [0, 0, 0];
  // A faint glow behind the vessel.
  const glow = Math.exp(-(((x - 0.5) / 0.32) ** 2 + ((y - 0.62) / 0.26) ** 2));
  col = mixc(col, [0.08, 0.45, 0.55], 0.35 * glow);
  // An open beaker: a rounded box whose top lies above the rim, cut at the rim.
  const cx = 0.5, cy = 0.45, hx = 0.215, hy = 0.37, r = 0.1, top = 0.22;
  const d = roundBox(x, y, cx, cy, hx, hy, r);
  const surface = 0.5 + 0.018 * Math.sin((x - 0.28) * 9);
  // Liquid: a translucent gradient body below a wavy surface.
  if (d < -0.028 && y > surface && y > top) {
    const t = Math.min(1, (y - surface) / (cy + hy - surface));
    const liquid = mixc([0.25, 0.95, 0.85], [0.1, 0.35, 0.95], t);
    col = mixc(col, liquid, 0.78);
    // Bubbles.
    for (const [bx, by, br] of [[0.42, 0.7, 0.028], [0.56, 0.62, 0.02], [0.5, 0.76, 0.016], [0.6, 0.72, 0.024]]) {
      const bd = Math.hypot(x - bx, y - by) - br;
      if (Math.abs(bd) < 0.006) col = mixc(col, [1, 1, 1], 0.7);
    }
  }
  // The surface's sheen.
  const sd = Math.abs(y - surface);
  if (d < -0.028 && sd < 0.012) col = mixc(col, [1, 1, 1], 0.55 * (1 - sd / 0.012));
  // The vessel's wall, open at the top with a lip.
  if (Math.abs(d + 0.014) < 0.014 && y > top) col = mixc(col, [1, 1, 1], 0.85);
  // Rounded rim ends, bent slightly outwards.
  for (const side of [-1, 1]) {
    const rd = Math.hypot(x - (cx + side * (hx - 0.005)), y - top) - 0.016;
    if (rd < 0) col = mixc(col, [1, 1, 1], 0.85);
  }
  return col;
}

function icon(size, pad) {
  const buf = Buffer.alloc(size * size * 4);
  const n = 4;  // supersamples per axis
  for (let py = 0; py < size; py++) {
    for (let px = 0; px < size; px++) {
      let acc = [0, 0, 0];
      for (let j = 0; j < n; j++)
        for (let i = 0; i < n; i++) {
          const c = sample((px + (i + 0.5) / n) / size, (py + (j + 0.5) / n) / size, pad);
          acc = acc.map((v, k) => v + c[k]);
        }
      const o = (py * size + px) * 4;
      for (let k = 0; k < 3; k++) buf[o + k] = Math.round(Math.min(1, acc[k] / (n * n)) * 255);
      buf[o + 3] = 255;
    }
  }
  return png(size, size, buf);
}

const out = process.argv[2];
if (!out) {
  console.error('usage: make-icons.js OUTDIR');
  process.exit(2);
}
fs.mkdirSync(out, { recursive: true });
const sets = [['icon-192.png', 192, 0], ['icon-512.png', 512, 0], ['icon-maskable-512.png', 512, 0.1],
  ['apple-touch-icon.png', 180, 0.04]];
for (const [name, size, pad] of sets) fs.writeFileSync(path.join(out, name), icon(size, pad));
