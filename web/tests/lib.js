// Shared pieces of the browser tests and the benchmark: the system's chromium
// through playwright-core, a local server for the built site, the headless app,
// and picture comparison done by the browser's own canvas.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { chromium } = require('playwright-core');
const { serve } = require('../tools/serve.js');

const ROOT = path.resolve(__dirname, '../..');
const SITE = process.env.MIXORA_WEB_SITE || path.join(ROOT, 'build-web/site');
const HEADLESS = process.env.MIXORA_HEADLESS || path.join(ROOT, 'build/release/mixora-headless');

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', 'command -v ' + name]).toString().trim();
    } catch (e) { /* next */ }
  }
  throw new Error('no chromium on PATH (apt-get install chromium)');
}

async function start() {
  if (!fs.existsSync(path.join(SITE, 'index.html'))) throw new Error('no web build in ' + SITE + ': run scripts/web-build');
  // The site and the canvas check page beside it.
  const server = await serve(path.dirname(SITE));
  const browser = await chromium.launch({
    executablePath: findChromium(),
    args: ['--no-sandbox', '--disable-gpu'],
  });
  const origin = `http://127.0.0.1:${server.address().port}/`;
  return { server, browser, base: origin + path.basename(SITE) + '/', check: origin + 'check/' };
}

// A phone: 375 × 667 CSS pixels at devicePixelRatio 2 is 750 × 1334 device pixels.
const PHONE = { viewport: { width: 375, height: 667 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

// Opens the lab and waits until it has started (tables loaded, first frame drawn).
async function openLab(env, { query = '', context = {}, init = null } = {}) {
  const ctx = await env.browser.newContext({ ...PHONE, serviceWorkers: 'block', ...context });
  if (init) await ctx.addInitScript(init);
  const page = await ctx.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(env.base + (query ? '?' + query : ''));
  await page.waitForFunction(() => window.Module && Module._mixora_ticks && window.mixoraState, null, { timeout: 60000 });
  await page.evaluate(() => window.mixoraReady);
  await waitState(page, (s) => s.Database && s.Database.chemicals > 0);
  return { ctx, page, errors };
}

// A finger through the devtools protocol, with real time between its events:
// points are page CSS pixels, stepMs the time between two moves. The events are
// sent at their times without waiting for a busy page to take each, as a real finger
// goes on moving whatever the page does.
async function finger(page, points, stepMs = 16, holdMs = 0, beforeEnd = null) {
  const cdp = await page.context().newCDPSession(page);
  const sent = [];
  // Stamped with the planned times, so a loaded machine cannot slow the finger down.
  const t0 = Date.now();
  let planned = 0;
  const send = (type, p) => sent.push(cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: p ? [{ x: p[0], y: p[1], id: 1 }] : [], timestamp: (t0 + planned) / 1000 }));
  const pause = (ms) => new Promise((r) => setTimeout(r, ms));
  try {
    send('touchStart', points[0]);
    if (holdMs) await pause(holdMs);
    planned += holdMs;
    for (let i = 1; i < points.length; ++i) {
      await pause(stepMs);
      planned += stepMs;
      send('touchMove', points[i]);
    }
    await pause(stepMs);
    planned += stepMs;
    if (beforeEnd) {
      await Promise.all(sent);
      await beforeEnd();
    }
    send('touchEnd', null);
    await Promise.all(sent);
  } finally {
    await cdp.detach().catch(() => {});
  }
}

// n points from a to b (page CSS pixels).
function line(a, b, n) {
  const out = [];
  for (let i = 0; i <= n; ++i) out.push([a[0] + (b[0] - a[0]) * i / n, a[1] + (b[1] - a[1]) * i / n]);
  return out;
}

// Where the lab's pixel (x, y) shows on the page.
function toPage(page, x, y) {
  return page.evaluate(([x, y]) => window.mixoraToPage(x, y), [x, y]);
}

async function state(page) {
  return JSON.parse(await page.evaluate(() => window.mixoraState()));
}

// Polls the state until pred holds; fails with the last state seen.
async function waitState(page, pred, timeout = 30000) {
  const until = Date.now() + timeout;
  let s;
  for (;;) {
    s = await state(page);
    if (pred(s)) return s;
    if (Date.now() > until) throw new Error('state never matched; last: ' + JSON.stringify(s));
    await page.waitForTimeout(50);
  }
}

// Runs the headless app on a script; returns the parsed JSON lines it printed.
// storageText: the storage file's text to start from (none: a first start).
function headless(lines, { size = '750x1334', seed = 1, storageText = null } = {}) {
  if (!fs.existsSync(HEADLESS)) throw new Error('no headless app at ' + HEADLESS + ': build the release preset');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'mixora-web-'));
  const script = path.join(dir, 'script.txt');
  fs.writeFileSync(script, lines.join('\n') + '\n');
  if (storageText !== null) fs.writeFileSync(path.join(dir, 'storage.txt'), storageText);
  const out = execFileSync(HEADLESS, ['--size', size, '--seed', String(seed), '--storage', path.join(dir, 'storage.txt'),
    '--script', script], { cwd: dir }).toString();
  return { dir, json: out.split('\n').filter((l) => l.startsWith('{') || l.startsWith('[')).map((l) => JSON.parse(l)) };
}

// The lab's canvas in device pixels, as a PNG data URL.
async function canvasPng(page) {
  return page.evaluate(() => document.getElementById('lab').toDataURL('image/png'));
}

function pngFileUrl(file) {
  return 'data:image/png;base64,' + fs.readFileSync(file).toString('base64');
}

// Mean absolute difference per channel (0..255) of two pictures of the same size,
// after a blur of `blur` pixels that forgives sub-pixel text placement.
async function meanDiff(env, a, b, blur = 0) {
  return (await diff(env, a, b, blur)).mean;
}

// The mean difference and the worst one over tiles of `tile` pixels, which a fault
// in one small shape cannot hide behind a large unchanged background.
async function diff(env, a, b, blur = 0, tile = 50) {
  const ctx = await env.browser.newContext();
  const page = await ctx.newPage();
  try {
    return await page.evaluate(async ({ a, b, blur, tile }) => {
      const load = (src) => new Promise((res, rej) => {
        const im = new Image();
        im.onload = () => res(im);
        im.onerror = () => rej(new Error('bad picture'));
        im.src = src;
      });
      const [ia, ib] = await Promise.all([load(a), load(b)]);
      if (ia.width !== ib.width || ia.height !== ib.height)
        throw new Error(`sizes differ: ${ia.width}x${ia.height} vs ${ib.width}x${ib.height}`);
      const px = (im) => {
        const c = document.createElement('canvas');
        c.width = im.width;
        c.height = im.height;
        const g = c.getContext('2d');
        g.fillStyle = '#000';
        g.fillRect(0, 0, c.width, c.height);
        if (blur) g.filter = `blur(${blur}px)`;
        g.drawImage(im, 0, 0);
        return g.getImageData(0, 0, c.width, c.height).data;
      };
      const da = px(ia), db = px(ib), w = ia.width, h = ia.height;
      const tw = Math.ceil(w / tile), tiles = new Float64Array(tw * Math.ceil(h / tile)), counts = new Float64Array(tiles.length);
      let sum = 0;
      for (let y = 0; y < h; ++y)
        for (let x = 0; x < w; ++x) {
          const i = (y * w + x) * 4;
          const d = Math.abs(da[i] - db[i]) + Math.abs(da[i + 1] - db[i + 1]) + Math.abs(da[i + 2] - db[i + 2]);
          sum += d;
          const t = Math.floor(y / tile) * tw + Math.floor(x / tile);
          tiles[t] += d;
          counts[t] += 3;
        }
      let worst = 0;
      for (let t = 0; t < tiles.length; ++t) worst = Math.max(worst, tiles[t] / counts[t]);
      return { mean: sum / (w * h * 3), worst };
    }, { a, b, blur, tile });
  } finally {
    await ctx.close();
  }
}

// The canvas check picture drawn by Cairo (built by scripts/web-test).
function nativeCheck() {
  const bin = process.env.MIXORA_CHECK_NATIVE || path.join(path.dirname(SITE), 'check-native');
  if (!fs.existsSync(bin)) throw new Error('no ' + bin + ': scripts/web-test builds it');
  const out = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'mixora-check-')), 'check.png');
  execFileSync(bin, [out]);
  return out;
}

module.exports = { ROOT, SITE, HEADLESS, PHONE, start, openLab, state, waitState, headless, canvasPng, pngFileUrl, meanDiff, diff,
  nativeCheck, finger, line, toPage };
