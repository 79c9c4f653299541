#!/usr/bin/env node
// Start to first frame, in the browser and on the desktop.
// Browser: headless chromium at a phone (390 × 844 CSS px, DPR 3) opens the site
// once (the offline worker stores it), then starts it again N times in a new tab
// from that warm cache; each start is timed from the navigation's start to the first frame on the
// screen (the animation frame after the lab drew its first picture), with the
// page's own marks on the way: the wasm and the tables in, the wasm compiled and
// started.
// First visit: a fresh browser profile (nothing cached) at 4× slower CPU on a 10 Mbit/s
// network with 80 ms latency (CDP's CPU throttling and network conditions), timed to
// the first frame, with the bytes that came over the wire by then.
// Desktop: build/release/mixora with the dummy video and audio drivers and
// MIXORA_FIRST_FRAME=1, timed from the process's start to its "first frame" line.
// Usage: node bench/web/startup.js [loads]   (pin it: taskset -c 13,14 node ...)
'use strict';
const path = require('path');
const fs = require('fs');
const os = require('os');
const { spawn } = require('child_process');
const lib = require(path.join(__dirname, '../../web/tests/lib.js'));

const loads = Number(process.argv[2] || 9);

function median(v) {
  const s = v.slice().sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}
const f = (v) => (typeof v === 'number' && isFinite(v) ? v.toFixed(0) : '-');

// worker: the offline worker serves the site; otherwise the browser's HTTP cache,
// which asks the server whether each file changed.
async function browser(env, worker) {
  const ctx = await env.browser.newContext({ ...lib.PHONE, viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
    serviceWorkers: worker ? 'allow' : 'block' });
  try {
    await ctx.addInitScript(() => localStorage.setItem('Mixora2', JSON.stringify({ Begin: '1' })));
    const page = await ctx.newPage();
    await page.goto(env.base + '?seed=1');
    await page.evaluate(() => window.mixoraReady);
    if (worker) {
      // The offline worker has stored the site once it controls the page.
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.reload();
      await page.evaluate(() => window.mixoraReady);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    }
    // A visit of a few seconds, as a student's: long enough for the browser to keep
    // the compiled wasm beside its cached copy.
    await page.waitForTimeout(6000);
    await page.close();
    // Each start in a new tab of the same browser, as a tap on the home-screen icon,
    // and a reload of the open tab (the browser keeps its page process and with it
    // the compiled wasm).
    const runs = [], reloads = [];
    for (let i = 0; i < loads; ++i) {
      const tab = await ctx.newPage();
      await tab.goto(env.base + '?seed=1');
      await tab.waitForFunction(() => window.mixoraMarks && window.mixoraMarks.shown, null, { timeout: 30000 });
      runs.push(await tab.evaluate(() => window.mixoraMarks));
      await tab.reload();
      await tab.waitForFunction(() => window.mixoraMarks && window.mixoraMarks.shown, null, { timeout: 30000 });
      reloads.push(await tab.evaluate(() => window.mixoraMarks));
      await tab.close();
    }
    runs.reloads = reloads;
    return runs;
  } finally {
    await ctx.close();
  }
}

// Each first visit in a context of its own: no HTTP cache, no offline worker yet.
async function firstVisit(env) {
  const runs = [];
  for (let i = 0; i < Math.min(loads, 5); ++i) {
    const ctx = await env.browser.newContext({ ...lib.PHONE, viewport: { width: 390, height: 844 }, deviceScaleFactor: 3 });
    try {
      await ctx.addInitScript(() => localStorage.setItem('Mixora2', JSON.stringify({ Begin: '1' })));
      const page = await ctx.newPage();
      const cdp = await ctx.newCDPSession(page);
      await cdp.send('Network.enable');
      await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
      await cdp.send('Network.emulateNetworkConditions', {
        offline: false, latency: 80, downloadThroughput: 10e6 / 8, uploadThroughput: 5e6 / 8,
      });
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
      let bytes = 0, shownAt = null;
      cdp.on('Network.loadingFinished', (e) => { if (shownAt === null) bytes += e.encodedDataLength; });
      await page.goto(env.base + '?seed=1');
      await page.waitForFunction(() => window.mixoraMarks && window.mixoraMarks.shown, null, { timeout: 60000, polling: 20 });
      shownAt = Date.now();
      const marks = await page.evaluate(() => window.mixoraMarks);
      marks.bytes = bytes;
      runs.push(marks);
    } finally {
      await ctx.close();
    }
  }
  return runs;
}

function desktopOnce(bin) {
  return new Promise((resolve) => {
    const storage = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'mixora-start-')), 'storage.txt');
    const env = { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy', MIXORA_FIRST_FRAME: '1' };
    const t0 = process.hrtime.bigint();
    // Line-buffered, so the line comes when it is printed rather than at the exit.
    const p = spawn('stdbuf', ['-oL', bin, '--storage', storage], { env, stdio: ['ignore', 'pipe', 'ignore'] });
    let out = '', done = false;
    p.stdout.on('data', (d) => {
      out += d;
      const m = /first frame ([\d.]+) ms/.exec(out);
      if (m && !done) {
        done = true;
        resolve({ outside: Number(process.hrtime.bigint() - t0) / 1e6, inside: Number(m[1]) });
      }
    });
    p.on('exit', () => { if (!done) resolve(null); });
  });
}

async function desktop() {
  const bin = path.join(lib.ROOT, 'build/release/mixora');
  if (!fs.existsSync(bin)) return null;
  const runs = [];
  for (let i = 0; i < loads; ++i) {
    const r = await desktopOnce(bin);
    if (r) runs.push(r);
  }
  return runs;
}

(async () => {
  const env = await lib.start();
  const rows = [];
  try {
    const sw = await browser(env, true), http = await browser(env, false);
    rows.push(['browser, new tab, warm offline cache', sw], ['browser, reload, warm offline cache', sw.reloads]);
    rows.push(['browser, new tab, warm HTTP cache (no offline worker)', http],
      ['browser, reload, warm HTTP cache (no offline worker)', http.reloads]);
    rows.push(['browser, first visit, 4x slower CPU, 10 Mbit/s, 80 ms', await firstVisit(env)]);
  } finally {
    await env.browser.close();
    env.server.close();
  }
  console.log(`start to first frame, median of ${loads} loads (ms); the browser at 390x844 CSS px, DPR 3`);
  console.log('| | first frame | page script | wasm in | tables in | wasm started | first picture drawn |');
  console.log('|---|---|---|---|---|---|---|');
  for (const [name, web] of rows) {
    const col = (k) => median(web.map((m) => m[k]).filter((v) => typeof v === 'number'));
    console.log(`| ${name} | ${f(col('shown'))} | ${f(col('page'))} | ${f(col('wasm'))} | ` +
      `${f(col('tables'))} | ${f(col('started'))} | ${f(col('ready'))} |`);
  }
  const d = await desktop();
  if (d && d.length) {
    console.log(`| desktop (process start; inside main ${f(median(d.map((r) => r.inside)))}) | ` +
      `${f(median(d.map((r) => r.outside)))} | | | | | |`);
  } else {
    console.log('desktop: build/release/mixora not built (cmake --build --preset release)');
  }
  for (const [name, web] of rows) console.log(`${name}, each load: ${web.map((m) => f(m.shown)).join(' ')}`);
  const first = rows[rows.length - 1][1];
  console.log(`first visit: over the wire by the first frame ${first.map((m) => (m.bytes / 1024).toFixed(0) + ' KiB').join(' ')}`);
})().catch((e) => {
  console.error('startup: ' + (e && e.stack || e));
  process.exit(1);
});
