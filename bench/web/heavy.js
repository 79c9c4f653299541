#!/usr/bin/env node
// The heavy scene (or the reaction scene) in headless chromium at a large phone
// (390 × 844 CSS px, DPR 3: 1170 × 2532 device pixels), in the four motions of a phone
// in the hand (still, tilted 30°, swept ±35° every two seconds, shaken), with the CPU
// slowed down as a phone's is (CDP Emulation.setCPUThrottlingRate: 4 stands for a
// mid-range phone). The figures are of DRAWN frames: the animation frames in which the
// lab drew, timed by requestAnimationFrame's own timestamps, so they hold the browser's
// raster and compositing too: drawn fps, the share of intervals over 34 ms (two
// refresh periods at 60 Hz: a 45 fps lab alternates one and two), the time inside the
// page per drawn frame in ticks and in the render, and the offscreen canvases made and
// handed over as bitmaps per drawn frame.
// --calls times every call from the lab into the page's drawing glue (which slows
// the page a little) and prints them by total; --raster also rasters the screen's
// recorded drawing around each drawing call, so each holds the raster it causes.
// Usage: node bench/web/heavy.js [seconds] [--scene heavy|reaction] [--motions still,tilted,swept,shaken]
//          [--cpu 1,4,6] [--calls | --raster] [--trace FILE] [--shot PNG] [--native]
//   (needs scripts/web-build and, for --native, the release preset; pin it: taskset -c 13,14 node ...)
'use strict';
const path = require('path');
const fs = require('fs');
const { execFileSync } = require('child_process');
const lib = require(path.join(__dirname, '../../web/tests/lib.js'));

const args = process.argv.slice(2);
const flag = (name) => { const i = args.indexOf(name); return i >= 0 ? args.splice(i, 2)[1] : null; };
const take = (name) => (args.includes(name) ? (args.splice(args.indexOf(name), 1), true) : false);
const trace = flag('--trace');
const shot = flag('--shot');
const scene = flag('--scene') || 'heavy';
const motions = (flag('--motions') || 'still,tilted,swept,shaken').split(',');
const rates = (flag('--cpu') || '4').split(',').map(Number);
const calls = take('--raster') ? 'raster' : take('--calls');
const withNative = take('--native');
const seconds = Number(args[0] || 8);

function quantile(sorted, q) {
  if (!sorted.length) return NaN;
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}
function summary(values) {
  const s = values.slice().sort((a, b) => a - b);
  return { median: quantile(s, 0.5), p90: quantile(s, 0.9), p99: quantile(s, 0.99), max: s[s.length - 1] };
}

// In the page before anything else: counts of offscreen canvases made and handed over,
// and the wrapped glue for --calls.
function init(timed) {
  localStorage.setItem('Mixora2', JSON.stringify({ Begin: '1' }));
  const counts = window.mixoraCanvasCounts = { made: 0, transferred: 0 };
  if (typeof OffscreenCanvas !== 'undefined') {
    const Real = OffscreenCanvas;
    const transfer = Real.prototype.transferToImageBitmap;
    Real.prototype.transferToImageBitmap = function () { ++counts.transferred; return transfer.apply(this, arguments); };
    window.OffscreenCanvas = function (w, h) { ++counts.made; return new Real(w, h); };
    window.OffscreenCanvas.prototype = Real.prototype;
  }
  if (!timed) return;
  const table = window.mixoraCalls = {};
  window.mixoraWrapImports = (imports) => {
    for (const mod of Object.values(imports))
      for (const [k, fn] of Object.entries(mod)) {
        if (typeof fn !== 'function' || !/^_?mx_/.test(fn.name)) continue;
        const name = fn.name.replace(/^_/, '');
        const flush = timed === 'raster' && /^mx_(clear|fill|stroke|text_draw|pop_group|image_draw)/.test(name);
        const screen = flush ? document.getElementById('lab').getContext('2d') : null;
        mod[k] = function () {
          if (flush) screen.getImageData(0, 0, 1, 1);
          const t = performance.now();
          try { return fn.apply(this, arguments); } finally {
            if (flush) screen.getImageData(0, 0, 1, 1);
            const e = table[name] || (table[name] = [0, 0]);
            e[0] += performance.now() - t;
            ++e[1];
          }
        };
      }
  };
}

// Holds the phone in a motion by DeviceMotion events from the page itself, as a
// phone sends them (every 16 ms; the lab samples them every 50 ms).
function hold(motion) {
  if (window.mixoraMotion) clearInterval(window.mixoraMotion);
  const g = 9.81, t0 = performance.now();
  const send = (x, y) => window.dispatchEvent(new DeviceMotionEvent('devicemotion', {
    accelerationIncludingGravity: { x, y, z: 0 }, acceleration: { x: 0, y: 0, z: 0 }, interval: 16,
  }));
  window.mixoraMotion = setInterval(() => {
    const t = (performance.now() - t0) / 1000;
    let deg = 0;
    if (motion === 'tilted') deg = 30;
    else if (motion === 'swept') deg = 35 * Math.sin(2 * Math.PI * t / 2);
    if (motion === 'shaken') return send((Math.floor(t * 20) % 2 ? -1.2 : 1.2) * g, g);
    const r = deg * Math.PI / 180;
    send(g * Math.sin(r), g * Math.cos(r));
  }, 16);
}

async function measure(page, cdp, rate, motion) {
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  await page.evaluate(hold, motion);
  await page.waitForTimeout(3000);  // the liquid finds its slant, the scene its pace
  await page.evaluate(() => {
    window.mixoraDrawnFrames();
    for (const k in window.mixoraCalls || {}) delete window.mixoraCalls[k];
    window.mixoraCanvasCounts.made = window.mixoraCanvasCounts.transferred = 0;
  });
  const t0 = await page.evaluate(() => window.mixoraTicks());
  await page.waitForTimeout(seconds * 1000);
  const frames = await page.evaluate(() => window.mixoraDrawnFrames());
  const callTable = await page.evaluate(() => window.mixoraCalls || {});
  const counts = await page.evaluate(() => ({ ...window.mixoraCanvasCounts }));
  const t1 = await page.evaluate(() => window.mixoraTicks());
  const intervals = [];
  for (let i = 1; i < frames.length; ++i) intervals.push(frames[i][0] - frames[i - 1][0]);
  const span = frames.length > 1 ? frames[frames.length - 1][0] - frames[0][0] : 0;
  const n = Math.max(1, frames.length);
  return {
    rate, motion,
    fps: span ? (frames.length - 1) * 1000 / span : 0,
    ticksPerS: (t1 - t0) / seconds,
    interval: summary(intervals),
    over34: intervals.filter((v) => v > 34).length / Math.max(1, intervals.length),
    tick: summary(frames.map((f) => f[1])),
    render: summary(frames.map((f) => f[2])),
    made: counts.made / n, transferred: counts.transferred / n,
    n: frames.length,
    calls: callTable,
  };
}

async function web() {
  const env = await lib.start();
  try {
    const big = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3 };
    const ctx = await env.browser.newContext({ ...lib.PHONE, serviceWorkers: 'block', ...big });
    await ctx.addInitScript(init, calls);
    const page = await ctx.newPage();
    await page.goto(env.base + '?seed=1');
    await page.waitForFunction(() => window.Module && Module._mixora_ticks && window.mixoraState, null, { timeout: 60000 });
    await page.evaluate(() => window.mixoraReady);
    await lib.waitState(page, (s) => s.isWelcome === 2);
    if (scene === 'reaction') {
      await page.evaluate(() => Module._mixora_reaction_scene());
    } else {
      await page.evaluate(() => window.mixoraHeavyScene());
      const until = Date.now() + 60000;
      while ((await page.evaluate(() => window.mixoraLivingLumps())) < 100 && Date.now() < until) await page.waitForTimeout(100);
    }
    await page.waitForTimeout(3000);  // lumps settle, puffs fade in, bubbles spread out
    const cdp = await ctx.newCDPSession(page);
    if (trace) await env.browser.startTracing(page, { path: trace, screenshots: false,
      categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'blink', 'cc', 'gpu', 'viz', 'benchmark'] });
    const rows = [];
    for (const rate of rates)
      for (const motion of motions) rows.push(await measure(page, cdp, rate, motion));
    if (trace) await env.browser.stopTracing();
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    const st = await lib.state(page);
    if (shot) fs.writeFileSync(shot, Buffer.from((await lib.canvasPng(page)).split(',')[1], 'base64'));
    await ctx.close();
    return {
      size: `${st.W}x${st.H}`,
      scene: `${st.liquid.bubbleTotal} bubbles, ${st.liquid.smokeNumber} puffs, ` +
        `${(st.lumps || []).filter((l) => l.Life).length} lumps, flame ${st.tools && st.tools.Heater ? 'on' : 'off'}`,
      rows,
    };
  } finally {
    await env.browser.close();
    env.server.close();
  }
}

function native() {
  const bench = path.join(lib.ROOT, 'build/release/mixora_bench');
  if (!fs.existsSync(bench)) return null;
  const out = execFileSync(bench, ['--benchmark_filter=BM_HeavyMotion/play:0/w:1170/h:2532', '--benchmark_format=json'],
    { stdio: ['ignore', 'pipe', 'ignore'] }).toString();
  return JSON.parse(out).benchmarks.map((b) => ({ motion: b.label, frame: b.frame_ms, p90: b.p90_ms, render: b.render_ms }));
}

(async () => {
  const w = await web();
  const f = (v) => (typeof v === 'number' ? v.toFixed(1) : String(v));
  console.log(`${scene} scene, ${w.size} (390x844 CSS px at DPR 3): ${w.scene}; ${seconds} s a row`);
  console.log('| CPU slower | motion | drawn fps | > 34 ms | interval median | p90 | p99 | max | tick | render | canvases made / handed over per frame |');
  console.log('|---|---|---|---|---|---|---|---|---|---|---|');
  for (const r of w.rows) {
    console.log(`| ${r.rate}x | ${r.motion} | ${f(r.fps)} | ${(100 * r.over34).toFixed(1)} % | ${f(r.interval.median)} | ` +
      `${f(r.interval.p90)} | ${f(r.interval.p99)} | ${f(r.interval.max)} | ${f(r.tick.median)} | ` +
      `${f(r.render.median)} (p90 ${f(r.render.p90)}) | ${r.made.toFixed(2)} / ${r.transferred.toFixed(1)} |`);
  }
  console.log('tick and render are ms inside the page per drawn frame (medians); intervals are between drawn ' +
    "frames' requestAnimationFrame times, ms");
  if (withNative) {
    const n = native();
    if (n) for (const r of n) console.log(`native 1170x2532 ${r.motion}: frame ${f(r.frame)} ms (p90 ${f(r.p90)}), render ${f(r.render)}`);
  }
  if (calls) {
    for (const r of w.rows) {
      console.log(`calls into the glue per drawn frame, ${r.rate}x ${r.motion}: name, ms, count`);
      for (const [k, [ms, cnt]] of Object.entries(r.calls).sort((a, b) => b[1][0] - a[1][0]).slice(0, 16))
        console.log(`  ${k.padEnd(22)} ${(ms / r.n).toFixed(2).padStart(8)} ${(cnt / r.n).toFixed(1).padStart(8)}`);
    }
  }
  if (shot) console.log(`the last frame written to ${shot}`);
  if (trace) console.log(`trace written to ${trace}`);
})().catch((e) => {
  console.error('heavy: ' + (e && e.stack || e));
  process.exit(1);
});
