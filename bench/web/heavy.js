#!/usr/bin/env node
// The heavy scene in headless chromium at a large phone (390 × 844 CSS px, DPR 3:
// 1170 × 2532 device pixels) beside the native heavy bench at the same size.
// The web figures are of DRAWN frames: the animation frames in which the lab drew,
// timed by requestAnimationFrame's own timestamps, so they hold the browser's raster
// and compositing too. Per drawn frame it also gives the time spent inside the page
// in ticks and in the render (the wasm and its Canvas 2D calls).
// --calls times every call from the lab into the page's drawing glue (which slows
// the page a little) and prints them by total; --raster also rasters the screen's
// recorded drawing around each drawing call, so each holds the raster it causes.
// --tilt DEG holds the phone turned by DEG degrees, so the liquid lies at a slant.
// Usage: node bench/web/heavy.js [seconds] [--calls | --raster] [--tilt DEG] [--trace FILE] [--shot PNG] [--no-native]
//   (needs scripts/web-build and the release preset; pin it: taskset -c 13,14 node ...)
'use strict';
const path = require('path');
const fs = require('fs');
const { execFileSync } = require('child_process');
const lib = require(path.join(__dirname, '../../web/tests/lib.js'));

const args = process.argv.slice(2);
const flag = (name) => { const i = args.indexOf(name); return i >= 0 ? args.splice(i, 2)[1] : null; };
const trace = flag('--trace');
const shot = flag('--shot');
const tilt = Number(flag('--tilt') || 0);
const take = (name) => (args.includes(name) ? (args.splice(args.indexOf(name), 1), true) : false);
const calls = take('--raster') ? 'raster' : take('--calls');
const noNative = args.includes('--no-native') ? (args.splice(args.indexOf('--no-native'), 1), true) : false;
const seconds = Number(args[0] || 8);

function quantile(sorted, q) {
  if (!sorted.length) return NaN;
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}
function summary(values) {
  const s = values.slice().sort((a, b) => a - b);
  return { median: quantile(s, 0.5), p90: quantile(s, 0.9), p99: quantile(s, 0.99), max: s[s.length - 1] };
}

async function web() {
  const env = await lib.start();
  try {
    const init = (timed) => {
      localStorage.setItem('Mixora2', JSON.stringify({ Begin: '1' }));
      if (!timed) return;
      const table = window.mixoraCalls = {};
      window.mixoraWrapImports = (imports) => {
        for (const mod of Object.values(imports))
          for (const [k, fn] of Object.entries(mod)) {
            if (typeof fn !== 'function' || !/^_?mx_/.test(fn.name)) continue;
            const name = fn.name.replace(/^_/, '');
            // With raster timing the screen's recorded drawing is rastered before
            // and after each call, so a call's time holds the raster it causes.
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
    };
    const big = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3 };
    const ctx = await env.browser.newContext({ ...lib.PHONE, serviceWorkers: 'block', ...big });
    await ctx.addInitScript(init, calls);
    const page = await ctx.newPage();
    await page.goto(env.base + '?seed=1');
    await page.waitForFunction(() => window.Module && Module._mixora_ticks && window.mixoraState, null, { timeout: 60000 });
    await page.evaluate(() => window.mixoraReady);
    await lib.waitState(page, (s) => s.isWelcome === 2);
    await page.evaluate(() => window.mixoraHeavyScene());
    const until = Date.now() + 60000;
    while ((await page.evaluate(() => window.mixoraLivingLumps())) < 100 && Date.now() < until) await page.waitForTimeout(100);
    if (tilt) {
      await page.evaluate((deg) => {
        const r = deg * Math.PI / 180, g = 9.81;
        window.dispatchEvent(new DeviceMotionEvent('devicemotion', {
          accelerationIncludingGravity: { x: g * Math.sin(r), y: g * Math.cos(r), z: 0 }, acceleration: { x: 0, y: 0, z: 0 }, interval: 16,
        }));
      }, tilt);
    }
    await page.waitForTimeout(3000);  // lumps settle, puffs fade in, bubbles spread out
    if (trace) await env.browser.startTracing(page, { path: trace, screenshots: false,
      categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'blink', 'cc', 'gpu', 'viz', 'benchmark'] });
    await page.evaluate(() => { window.mixoraDrawnFrames(); for (const k in window.mixoraCalls || {}) delete window.mixoraCalls[k]; });
    const t0 = await page.evaluate(() => window.mixoraTicks());
    await page.waitForTimeout(seconds * 1000);
    const frames = await page.evaluate(() => window.mixoraDrawnFrames());
    const callTable = await page.evaluate(() => window.mixoraCalls || {});
    const t1 = await page.evaluate(() => window.mixoraTicks());
    if (trace) await env.browser.stopTracing();
    const st = await lib.state(page);
    if (shot) fs.writeFileSync(shot, Buffer.from((await lib.canvasPng(page)).split(',')[1], 'base64'));
    await ctx.close();
    const intervals = [];
    for (let i = 1; i < frames.length; ++i) intervals.push(frames[i][0] - frames[i - 1][0]);
    const span = frames.length > 1 ? frames[frames.length - 1][0] - frames[0][0] : 0;
    return {
      size: `${st.W}x${st.H}`,
      scene: `${st.liquid.bubbleTotal} bubbles, ${st.liquid.smokeNumber} puffs, ` +
        `${(st.lumps || []).filter((l) => l.Life).length} lumps, flame ${st.tools && st.tools.Heater ? 'on' : 'off'}`,
      fps: span ? (frames.length - 1) * 1000 / span : 0,
      ticksPerS: (t1 - t0) / seconds,
      interval: summary(intervals),
      // More than two refresh periods at 60 Hz (a 45 fps lab alternates one and two).
      over33: intervals.filter((v) => v > 34).length / Math.max(1, intervals.length),
      tick: summary(frames.map((f) => f[1])),
      render: summary(frames.map((f) => f[2])),
      n: frames.length,
      calls: callTable,
    };
  } finally {
    await env.browser.close();
    env.server.close();
  }
}

function native() {
  const bench = path.join(lib.ROOT, 'build/release/mixora_bench');
  if (!fs.existsSync(bench)) return null;
  const out = execFileSync(bench, ['--benchmark_filter=BM_Heavy/1170/2532', '--benchmark_format=json'],
    { stdio: ['ignore', 'pipe', 'ignore'] }).toString();
  const b = JSON.parse(out).benchmarks[0];
  return { frame: b.frame_ms, update: b.update_ms, clips: b.clips_ms, render: b.render_ms, lumps: b.lumps };
}

(async () => {
  const w = await web();
  const n = noNative ? null : native();
  const f = (v) => (typeof v === 'number' ? v.toFixed(1) : String(v));
  console.log(`heavy scene, ${w.size} (390x844 CSS px at DPR 3): ${w.scene}; ${w.n} drawn frames over ${seconds} s`);
  console.log('| | drawn fps | interval median | p90 | p99 | max | > 34 ms | tick | render | frame (native) |');
  console.log('|---|---|---|---|---|---|---|---|---|---|');
  console.log(`| web (headless chromium) | ${f(w.fps)} | ${f(w.interval.median)} | ${f(w.interval.p90)} | ` +
    `${f(w.interval.p99)} | ${f(w.interval.max)} | ${(100 * w.over33).toFixed(1)} % | ${f(w.tick.median)} | ` +
    `${f(w.render.median)} (p90 ${f(w.render.p90)}) | |`);
  if (n) {
    console.log(`| native (mixora_bench BM_Heavy/1170/2532) | ${f(1000 / n.frame)} | ${f(n.frame)} | | | | | ` +
      `${f(n.update + n.clips)} | ${f(n.render)} | ${f(n.frame)} |`);
  }
  console.log(`web ticks per second ${w.ticksPerS.toFixed(1)}; tick and render are ms inside the page per drawn frame ` +
    `(medians); intervals are between drawn frames' requestAnimationFrame times, ms`);
  if (calls) {
    console.log('calls into the glue per drawn frame: name, ms, count');
    for (const [k, [ms, cnt]] of Object.entries(w.calls).sort((a, b) => b[1][0] - a[1][0]))
      console.log(`  ${k.padEnd(22)} ${(ms / w.n).toFixed(2).padStart(8)} ${(cnt / w.n).toFixed(1).padStart(8)}`);
  }
  if (shot) console.log(`the last frame written to ${shot}`);
  if (trace) console.log(`trace written to ${trace}`);
})().catch((e) => {
  console.error('heavy: ' + (e && e.stack || e));
  process.exit(1);
});
