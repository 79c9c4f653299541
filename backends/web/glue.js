// Browser side of the web backend, linked with --js-library. Canvas 2D drawing with
// a stack of targets (the screen, layers, cached images), text layout on measureText,
// Web Audio channels, motion samples, storage, location, vibration.
// The page (web/app.js) owns the canvas element and the input listeners.

mergeInto(LibraryManager.library, {
  $MX: {
    // Stack of drawing targets {canvas, ctx, tf, box, ox, oy, w, h}; [0] is the
    // screen. tf is the lab's transform, in the pixels of the screen or of the image
    // being drawn; a layer covers only the w × h pixels from (ox, oy) of that space
    // (its bounds), so making, clearing and compositing it costs its own area. box is
    // the area drawn so far [x0, y0, x1, y1] in the same pixels, so a layer clears,
    // tints, masks and composites only that.
    targets: [],
    masks: [],        // layers kept by popMask for the next masked popGroup
    pool: {},         // spare layer canvases by size class
    bounds: null,     // the next layer's bounds [x0, y0, x1, y1], from layerBounds
    images: {},       // cached images by id
    nextImage: 1,
    family: '',
    layouts: null,    // text layouts by content (a Map, made at first use)
    sounds: [],
    audio: null,
    sources: [],
    gains: [],
    pans: [],
    motion: null,
    stores: {},
    colorCss: function (c, a) {
      return 'rgba(' + ((c >>> 16) & 255) + ',' + ((c >>> 8) & 255) + ',' + (c & 255) + ',' + a + ')';
    },
    top: function () { return MX.targets[MX.targets.length - 1]; },
    target: function (c, ctx) {
      return { canvas: c, ctx: ctx, tf: [1, 0, 0, 1, 0, 0], box: [Infinity, Infinity, -Infinity, -Infinity],
               ox: 0, oy: 0, w: c.width, h: c.height };
    },
    // The context's transform: the lab's, moved to the target's own pixels.
    applyTf: function (t) {
      var m = t.tf;
      t.ctx.setTransform(m[0], m[1], m[2], m[3], m[4] - t.ox, m[5] - t.oy);
    },
    // Grows the target's box by the local rectangle [x0, x1] × [y0, y1] under its
    // transform, plus pad device pixels.
    grow: function (t, x0, y0, x1, y1, pad) {
      // Called for every drawing: no arrays made.
      var m = t.tf, b = t.box;
      var ax0 = m[0] * x0, ax1 = m[0] * x1, cy0 = m[2] * y0, cy1 = m[2] * y1;
      var bx0 = m[1] * x0, bx1 = m[1] * x1, dy0 = m[3] * y0, dy1 = m[3] * y1;
      var xlo = Math.min(ax0, ax1) + Math.min(cy0, cy1), xhi = Math.max(ax0, ax1) + Math.max(cy0, cy1);
      var ylo = Math.min(bx0, bx1) + Math.min(dy0, dy1), yhi = Math.max(bx0, bx1) + Math.max(dy0, dy1);
      if (xlo + m[4] - pad < b[0]) b[0] = xlo + m[4] - pad;
      if (ylo + m[5] - pad < b[1]) b[1] = ylo + m[5] - pad;
      if (xhi + m[4] + pad > b[2]) b[2] = xhi + m[4] + pad;
      if (yhi + m[5] + pad > b[3]) b[3] = yhi + m[5] + pad;
    },
    // The box as whole pixels inside the target's area [x, y, w, h], or null when
    // nothing was drawn.
    rect: function (t) {
      var b = t.box;
      var x0 = Math.max(t.ox, Math.floor(b[0]) - 1), y0 = Math.max(t.oy, Math.floor(b[1]) - 1);
      var x1 = Math.min(t.ox + t.w, Math.ceil(b[2]) + 1), y1 = Math.min(t.oy + t.h, Math.ceil(b[3]) + 1);
      return x1 > x0 && y1 > y0 ? [x0, y0, x1 - x0, y1 - y0] : null;
    },
    makeCanvas: function (w, h) {
      var c;
      if (typeof OffscreenCanvas !== 'undefined') c = new OffscreenCanvas(w, h);
      else { c = document.createElement('canvas'); c.width = w; c.height = h; }
      return c;
    },
    // A clear layer canvas of at least w × h pixels. Sizes go up in steps, so a
    // layer that moves or grows a little finds its canvas again; the pool keeps the
    // canvases of one frame for the next.
    sizeClass: function (n) {
      var step = n <= 64 ? 16 : n <= 512 ? 64 : 256;
      return Math.ceil(n / step) * step;
    },
    // A target of exactly w × h pixels from the pool, or a new one.
    take: function (pool, w, h) {
      var key = w + 'x' + h, list = pool[key];
      var t = list && list.length ? list.pop() : null;
      if (t) return t;
      var c = MX.makeCanvas(w, h);
      t = MX.target(c, c.getContext('2d'));
      t.key = key;
      return t;
    },
    layer: function (w, h) {
      var t = MX.take(MX.pool, MX.sizeClass(w), MX.sizeClass(h)), r = t.used;
      t.ctx.setTransform(1, 0, 0, 1, 0, 0);
      t.ctx.globalAlpha = 1;
      t.ctx.globalCompositeOperation = 'source-over';
      if (r) t.ctx.clearRect(r[0], r[1], r[2], r[3]);
      t.box = [Infinity, Infinity, -Infinity, -Infinity];
      t.used = null;
      t.w = w;
      t.h = h;
      return t;
    },
    // Back to the pool; what was drawn (in the canvas's own pixels) is cleared on reuse.
    release: function (t) {
      var r = MX.rect(t);
      t.used = r ? [r[0] - t.ox, r[1] - t.oy, r[2], r[3]] : null;
      (MX.pool[t.key] = MX.pool[t.key] || []).push(t);
    },
    // Walks a path of PathCmd records straight out of the heap (56 bytes each).
    // The control points bound the curves, so their box bounds the path; it grows
    // the target's box by pad local units (for strokes) and a pixel.
    path: function (t, p, n, pad) {
      var ctx = t.ctx;
      ctx.beginPath();
      var x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
      for (var i = 0; i < n; ++i) {
        var b = p + i * 56, k = HEAPU8[b], d = (b + 8) >> 3;
        if (k === 4) { ctx.closePath(); continue; }
        var cnt = k === 2 ? 2 : k === 3 ? 3 : 1;
        for (var j = 0; j < cnt; ++j) {
          var x = HEAPF64[d + 2 * j], y = HEAPF64[d + 2 * j + 1];
          if (x < x0) x0 = x;
          if (x > x1) x1 = x;
          if (y < y0) y0 = y;
          if (y > y1) y1 = y;
        }
        if (k === 0) ctx.moveTo(HEAPF64[d], HEAPF64[d + 1]);
        else if (k === 1) ctx.lineTo(HEAPF64[d], HEAPF64[d + 1]);
        else if (k === 2) ctx.quadraticCurveTo(HEAPF64[d], HEAPF64[d + 1], HEAPF64[d + 2], HEAPF64[d + 3]);
        else ctx.bezierCurveTo(HEAPF64[d], HEAPF64[d + 1], HEAPF64[d + 2], HEAPF64[d + 3], HEAPF64[d + 4], HEAPF64[d + 5]);
      }
      if (x1 >= x0) MX.grow(t, x0 - pad, y0 - pad, x1 + pad, y1 + pad, 1);
      MX.px0 = x0, MX.py0 = y0, MX.px1 = x1, MX.py1 = y1;
    },
    px0: 0, py0: 0, px1: 0, py1: 0,  // the last path's bounds, in the lab's units
    // Gradient stop i of the lab's stop array: where it lies (0 to 1) and its colour.
    stopAt: function (stops, i) { return Math.min(1, Math.max(0, HEAPF64[(stops + i * 24) >> 3])); },
    stopCss: function (stops, i, alpha) {
      var s = stops + i * 24;
      return MX.colorCss(HEAPU32[(s + 8) >> 2], HEAPF64[(s + 16) >> 3] * alpha);
    },
    // A turned gradient of more than two stops: its colours laid once along a strip
    // one pixel high, at the target's resolution along the axis, and the path filled
    // with the strip as a nearest-pixel pattern, for well under half the cost. A
    // colour is at most half a pixel's change off. False when the strip would be
    // too long.
    ramp: null,
    ramped: function (t, x0, y0, x1, y1, stops, nstops, m, alpha, evenOdd) {
      var f = t.tf, ctx = t.ctx;
      var ax = x1 - x0, ay = y1 - y0, len2 = ax * ax + ay * ay;
      if (!(len2 > 0)) return false;
      // How far the path reaches along the axis: its corners in the gradient's space.
      var det = m[0] * m[3] - m[1] * m[2];
      var ia = m[3] / det, ib = -m[1] / det, ic = -m[2] / det, id = m[0] / det;
      var ie = -(ia * m[4] + ic * m[5]), ig = -(ib * m[4] + id * m[5]);
      var lo = Infinity, hi = -Infinity;
      for (var k = 0; k < 4; ++k) {
        var px = k & 1 ? MX.px1 : MX.px0, py = k & 2 ? MX.py1 : MX.py0;
        var gx = ia * px + ic * py + ie, gy = ib * px + id * py + ig;
        var v = ((gx - x0) * ax + (gy - y0) * ay) / len2;
        if (v < lo) lo = v;
        if (v > hi) hi = v;
      }
      // Pixels per unit of the axis on the target.
      var vx = m[0] * ax + m[2] * ay, vy = m[1] * ax + m[3] * ay;
      var per = Math.hypot(f[0] * vx + f[2] * vy, f[1] * vx + f[3] * vy);
      var L = Math.ceil((hi - lo) * per) + 4;
      if (!(L >= 4 && L <= 4096)) return false;
      if (!MX.ramp) MX.ramp = MX.makeCanvas(4096, 1).getContext('2d');
      var rg = MX.ramp;
      // Strip pixel r is at t = lo + (r - 2) / per.
      var r0 = 2 - lo * per;
      var gr = rg.createLinearGradient(r0, 0, r0 + per, 0);
      for (var i = 0; i < nstops; ++i) gr.addColorStop(MX.stopAt(stops, i), MX.stopCss(stops, i, alpha));
      rg.globalCompositeOperation = 'copy';
      rg.fillStyle = gr;
      rg.fillRect(0, 0, L, 1);
      var pat = ctx.createPattern(rg.canvas, 'repeat-y');
      if (!pat) return false;
      var len = Math.sqrt(len2), t0 = lo - 2 / per;
      pat.setTransform(new DOMMatrix([ax / per, ay / per, -ay / len, ax / len, x0 + t0 * ax, y0 + t0 * ay]));
      ctx.save();
      ctx.transform(m[0], m[1], m[2], m[3], m[4], m[5]);
      ctx.globalAlpha = 1;
      ctx.imageSmoothingEnabled = false;
      ctx.fillStyle = pat;
      ctx.fill(evenOdd ? 'evenodd' : 'nonzero');
      ctx.restore();
      return true;
    },
    // Software raster fills a gradient of more than two stops several times slower
    // than one of two. When its bands lie along the target's rows or columns (an
    // upright vessel), each pair of stops is filled as a two-stop gradient clipped to
    // its band on whole pixels, so neighbouring bands meet without a seam; a pixel
    // next to a band's edge is at most half a pixel's change of colour off.
    // False when the gradient is not so aligned.
    banded: function (t, x0, y0, x1, y1, stops, nstops, m, alpha, evenOdd) {
      var f = t.tf, ctx = t.ctx;
      // Gradient space to the target's pixels: the lab's transform, then the fill's.
      var a = f[0] * m[0] + f[2] * m[1], b = f[1] * m[0] + f[3] * m[1];
      var c = f[0] * m[2] + f[2] * m[3], d = f[1] * m[2] + f[3] * m[3];
      var e = f[0] * m[4] + f[2] * m[5] + f[4] - t.ox, g = f[1] * m[4] + f[3] * m[5] + f[5] - t.oy;
      if (b !== 0 || c !== 0) return false;
      var rows = x0 === x1;
      if (!rows && y0 !== y1) return false;
      // Where the axis crosses each stop, along the rows (y) or columns (x).
      var u0 = rows ? d * y0 + g : a * x0 + e, u1 = rows ? d * y1 + g : a * x1 + e;
      if (!(Math.abs(u1 - u0) >= 2)) return false;
      var prev = -Infinity;
      for (var i = 0; i < nstops; ++i) {
        var o = MX.stopAt(stops, i);
        if (!(o >= prev)) return false;
        prev = o;
      }
      // The path's extent across the bands, in the target's pixels.
      var lo = Infinity, hi = -Infinity;
      for (var k = 0; k < 4; ++k) {
        var px = k & 1 ? MX.px1 : MX.px0, py = k & 2 ? MX.py1 : MX.py0;
        var v = rows ? f[1] * px + f[3] * py + f[5] - t.oy : f[0] * px + f[2] * py + f[4] - t.ox;
        if (v < lo) lo = v;
        if (v > hi) hi = v;
      }
      var up = u1 >= u0, big = 1e7;
      for (var i = 0; i + 1 < nstops; ++i) {
        var s0 = MX.stopAt(stops, i), s1 = MX.stopAt(stops, i + 1);
        var from = i === 0 ? (up ? -big : big) : Math.round(u0 + s0 * (u1 - u0));
        var to = i + 2 === nstops ? (up ? big : -big) : Math.round(u0 + s1 * (u1 - u0));
        var b0 = Math.max(Math.min(from, to), Math.floor(lo) - 1), b1 = Math.min(Math.max(from, to), Math.ceil(hi) + 1);
        if (b1 <= b0 || s1 <= s0) continue;
        var gr = ctx.createLinearGradient(x0 + s0 * (x1 - x0), y0 + s0 * (y1 - y0), x0 + s1 * (x1 - x0), y0 + s1 * (y1 - y0));
        gr.addColorStop(0, MX.stopCss(stops, i, alpha));
        gr.addColorStop(1, MX.stopCss(stops, i + 1, alpha));
        ctx.save();
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        var clip = new Path2D();
        if (rows) clip.rect(-big, b0, 2 * big, b1 - b0);
        else clip.rect(b0, -big, b1 - b0, 2 * big);
        ctx.clip(clip);
        ctx.setTransform(a, b, c, d, e, g);
        ctx.globalAlpha = 1;
        ctx.fillStyle = gr;
        ctx.fill(evenOdd ? 'evenodd' : 'nonzero');
        ctx.restore();
      }
      return true;
    },
    font: function (size, bold) {
      return (bold ? 'bold ' : '') + size + 'px ' + MX.family;
    },
    // Breaks text into lines the way the native text engine does: explicit breaks,
    // then (with wrap) at spaces, or between any two characters of CJK text.
    lines: function (ctx, t, width, wrap, multiline, spacing) {
      if (!multiline) t = t.replace(/\n/g, ' ');
      var paras = t.split('\n'), out = [];
      var w = function (s) { return ctx.measureText(s).width + spacing * Array.from(s).length; };
      for (var i = 0; i < paras.length; ++i) {
        var para = paras[i];
        if (!wrap || width <= 0) { out.push(para); continue; }
        var tokens = para.match(/[\u2e80-\u9fff\uac00-\ud7af\uf900-\ufaff\uff00-\uffef]|[^\s\u2e80-\u9fff\uac00-\ud7af\uf900-\ufaff\uff00-\uffef]+|\s+/g) || [''];
        var line = '';
        for (var j = 0; j < tokens.length; ++j) {
          var tok = tokens[j], cand = line + tok;
          if (line !== '' && w(cand.replace(/\s+$/, '')) > width && !/^\s+$/.test(tok)) {
            out.push(line.replace(/\s+$/, ''));
            line = tok;
            // A single word wider than the box breaks between characters.
            while (w(line) > width && Array.from(line).length > 1) {
              var chars = Array.from(line), k = chars.length - 1;
              while (k > 1 && w(chars.slice(0, k).join('')) > width) --k;
              out.push(chars.slice(0, k).join(''));
              line = chars.slice(k).join('');
            }
          } else {
            line = cand;
          }
        }
        out.push(line.replace(/\s+$/, ''));
      }
      return out;
    },
    layout: function (ptr, size, width, wrap, multiline, bold, leading, spacing, key) {
      var text = UTF8ToString(ptr);
      var id = key + '|' + text + '|' + size + '|' + width + '|' + wrap + multiline + bold + '|' + leading + '|' + spacing + '|' + MX.family;
      if (!MX.layouts) MX.layouts = new Map();
      var L = MX.layouts.get(id);
      if (L) return L;
      var ctx = MX.targets.length ? MX.targets[0].ctx : MX.scratch();
      ctx.font = MX.font(size, bold);
      if ('letterSpacing' in ctx) ctx.letterSpacing = '0px';
      var fm = ctx.measureText('Hg\u6c34');
      var asc = fm.fontBoundingBoxAscent || size * 1.16, desc = fm.fontBoundingBoxDescent || size * 0.29;
      var lines = MX.lines(ctx, text, width, wrap, multiline, spacing);
      var widths = lines.map(function (s) { return ctx.measureText(s).width + spacing * Array.from(s).length; });
      var lineH = asc + desc;
      L = {
        lines: lines, widths: widths, asc: asc, lineH: lineH,
        width: Math.ceil(Math.max.apply(null, widths.concat([0]))),
        height: Math.ceil(lines.length * lineH + Math.max(0, lines.length - 1) * leading),
      };
      if (MX.layouts.size > 3000) MX.layouts.clear();
      MX.layouts.set(id, L);
      return L;
    },
    scratch: function () {
      if (!MX.scratchCtx) MX.scratchCtx = MX.makeCanvas(8, 8).getContext('2d');
      return MX.scratchCtx;
    },
    imagePool: {},    // blank image canvases by size
    // Draws image id at the origin of the transform, only over what it holds (a
    // transparent pixel round its content keeps the filtered edge the same).
    drawImage: function (id, alpha, smooth) {
      var im = MX.images[id];
      if (!im || !im.box) return;
      var t = MX.top(), ctx = t.ctx, b = im.box;
      MX.grow(t, b[0], b[1], b[0] + b[2], b[1] + b[3], 1);
      var m = t.tf;
      if (smooth && m[1] === 0 && m[2] === 0 && m[0] >= 4 && m[3] >= 4 && MX.enlarge(t, im, alpha)) return;
      // Hundreds of these a frame: context state is set only where it changes (the
      // filter's quality stays the default, 'low').
      if (alpha !== 1) ctx.globalAlpha = alpha;
      if (t.smooth !== smooth) {
        ctx.imageSmoothingEnabled = smooth;
        t.smooth = smooth;
      }
      if (b[2] === im.w && b[3] === im.h) ctx.drawImage(im.src, 0, 0);
      else ctx.drawImage(im.src, b[0], b[1], b[2], b[3], b[0], b[1], b[2], b[3]);
      if (alpha !== 1) ctx.globalAlpha = 1;
    },
    // A picture enlarged four times or more (a reduced layer) is soft at the scale of
    // a CSS pixel: filtered up to that resolution (at least half the size), then
    // enlarged pixel by pixel. Software raster filters a quarter of the pixels or
    // fewer that way, and the picture moves by at most a CSS pixel's half. The filtered
    // picture stays with the image, so an image drawn again (a layer that keeps its
    // picture a frame) costs only the last enlargement. False when the enlarged
    // picture would be too large to hold.
    block: 2,  // device pixels per CSS pixel, 2 to 4: the soft layers' last enlargement
    enlarge: function (t, im, alpha) {
      var m = t.tf, b = im.box;
      var q = m[0] >= 2 * MX.block && m[3] >= 2 * MX.block ? MX.block : 2;
      var hw = b[2] * m[0] / q, hh = b[3] * m[3] / q;
      var w = Math.ceil(hw), h = Math.ceil(hh);
      if (w > 4096 || h > 4096) return false;
      var mid = im.half;
      if (!mid || mid.hw !== hw || mid.hh !== hh) {
        if (mid && (mid.canvas.width < w || mid.canvas.height < h)) MX.halfSpent.push(mid), mid = null;
        if (!mid) mid = im.half = MX.halfCanvas(w, h);
        var g = mid.ctx;
        g.setTransform(1, 0, 0, 1, 0, 0);
        if (mid.used) g.clearRect(0, 0, mid.used[0], mid.used[1]);
        mid.used = [w, h];
        mid.hw = hw;
        mid.hh = hh;
        g.imageSmoothingEnabled = true;
        g.imageSmoothingQuality = 'low';
        g.drawImage(im.src, b[0], b[1], b[2], b[3], 0, 0, hw, hh);
      }
      var ctx = t.ctx;
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.globalAlpha = alpha;
      ctx.imageSmoothingEnabled = t.smooth = false;
      ctx.drawImage(mid.canvas, 0, 0, hw, hh, m[0] * b[0] + m[4] - t.ox, m[3] * b[1] + m[5] - t.oy, hw * q, hh * q);
      ctx.globalAlpha = 1;
      MX.applyTf(t);
      return true;
    },
    // Canvases of the filtered pictures (half size or less): those of freed images come
    // back when the next frame begins, as the screen may still hold their picture
    // until this one is drawn, and drawing over it at once would copy it first.
    halfPool: [],
    halfSpent: [],
    halfCanvas: function (w, h) {
      for (var i = 0; i < MX.halfPool.length; ++i) {
        var c = MX.halfPool[i];
        if (c.canvas.width >= w && c.canvas.height >= h) {
          MX.halfPool.splice(i, 1);
          return c;
        }
      }
      var cv = MX.makeCanvas(w, h);
      return { canvas: cv, ctx: cv.getContext('2d'), used: null, hw: 0, hh: 0 };
    },
    halfNewFrame: function () {
      while (MX.halfSpent.length) MX.halfPool.push(MX.halfSpent.pop());
      // A few spare ones are plenty: one or two soft layers take one each.
      while (MX.halfPool.length > 4) MX.halfPool.shift();
    },
    chime: null,      // the welcome chime held back until the audio is unlocked
    unlock: function () {
      if (!MX.audio || MX.audio.state === 'running') return;
      MX.audio.resume().then(function () {
        var c = MX.chime;
        MX.chime = null;
        if (c) MX.startOn(31, c[0], c[1]);
      }, function () {});
    },
    startOn: function (ch, sound, volume) {
      var a = MX.audio;
      if (MX.sources[ch]) { try { MX.sources[ch].stop(); } catch (e) {} }
      var src = a.createBufferSource(), g = a.createGain();
      src.buffer = MX.sounds[sound];
      g.gain.value = volume;
      src.connect(g);
      if (a.createStereoPanner) {
        var p = a.createStereoPanner();
        g.connect(p);
        p.connect(MX.out || a.destination);
        MX.pans[ch] = p;
      } else {
        g.connect(MX.out || a.destination);
        MX.pans[ch] = null;
      }
      src.onended = function () { if (MX.sources[ch] === src) MX.sources[ch] = null; };
      src.start();
      MX.sources[ch] = src;
      MX.gains[ch] = g;
    },
    log: [],
  },

  mx_canvas_init__deps: ['$MX'],
  mx_canvas_init: function (w, h) {
    var c = Module.canvas;
    c.width = w;
    c.height = h;
    MX.targets = [MX.target(c, c.getContext('2d', { alpha: false }))];
  },

  mx_set_font_family__deps: ['$MX'],
  mx_set_font_family: function (ptr) {
    MX.family = UTF8ToString(ptr);
  },

  mx_frame_begin__deps: ['$MX'],
  mx_frame_begin: function () {
    MX.halfNewFrame();
    MX.block = Math.max(2, Math.min(4, Math.round(window.devicePixelRatio || 2)));
  },

  mx_clear__deps: ['$MX'],
  mx_clear: function (color) {
    var t = MX.top(), ctx = t.ctx;
    t.box = [t.ox, t.oy, t.ox + t.w, t.oy + t.h];
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    // An opaque colour over is a copy, and far cheaper than 'copy' in software raster.
    ctx.globalCompositeOperation = 'source-over';
    ctx.fillStyle = MX.colorCss(color, 1);
    ctx.fillRect(0, 0, ctx.canvas.width, ctx.canvas.height);
    ctx.restore();
  },

  mx_set_transform__deps: ['$MX'],
  mx_set_transform: function (a, b, c, d, e, f) {
    var t = MX.top();
    var m = t.tf;  // each target has its own array (copied when a layer is made)
    m[0] = a, m[1] = b, m[2] = c, m[3] = d, m[4] = e, m[5] = f;
    t.ctx.setTransform(a, b, c, d, e - t.ox, f - t.oy);
  },

  mx_fill_solid__deps: ['$MX'],
  mx_fill_solid: function (p, n, color, alpha, evenOdd) {
    var t = MX.top(), ctx = t.ctx;
    MX.path(t, p, n, 0);
    ctx.globalAlpha = 1;
    ctx.fillStyle = MX.colorCss(color, alpha);
    ctx.fill(evenOdd ? 'evenodd' : 'nonzero');
  },

  // Gradients live in their own space: the path is built under the shape's
  // transform, then the fill runs under shape · gradient matrix.
  mx_fill_gradient__deps: ['$MX'],
  mx_fill_gradient: function (p, n, radial, x0, y0, x1, y1, r, stops, nstops, ma, mb, mc, md, me, mf, alpha, evenOdd) {
    var t = MX.top(), ctx = t.ctx;
    MX.path(t, p, n, 0);
    var det = ma * md - mb * mc;
    if (Math.abs(det) < 1e-12) return;
    if (!radial && nstops > 2) {
      var fm = [ma, mb, mc, md, me, mf];
      if (MX.banded(t, x0, y0, x1, y1, stops, nstops, fm, alpha, evenOdd) || MX.ramped(t, x0, y0, x1, y1, stops, nstops, fm, alpha, evenOdd)) return;
    }
    var g = radial ? ctx.createRadialGradient(x1, y1, 0, x0, y0, Math.max(r, 1e-6)) : ctx.createLinearGradient(x0, y0, x1, y1);
    for (var i = 0; i < nstops; ++i) g.addColorStop(MX.stopAt(stops, i), MX.stopCss(stops, i, alpha));
    ctx.save();
    ctx.transform(ma, mb, mc, md, me, mf);
    ctx.globalAlpha = 1;
    ctx.fillStyle = g;
    ctx.fill(evenOdd ? 'evenodd' : 'nonzero');
    ctx.restore();
  },

  mx_stroke__deps: ['$MX'],
  mx_stroke: function (p, n, width, color, alpha, roundCaps) {
    var t = MX.top(), ctx = t.ctx;
    MX.path(t, p, n, width);
    ctx.globalAlpha = 1;
    ctx.lineWidth = width;
    ctx.lineCap = roundCaps ? 'round' : 'butt';
    ctx.lineJoin = 'round';
    ctx.strokeStyle = MX.colorCss(color, alpha);
    ctx.stroke();
  },

  mx_text_measure__deps: ['$MX'],
  mx_text_measure: function (ptr, size, width, wrap, multiline, bold, leading, spacing, key, out) {
    var L = MX.layout(ptr, size, width, wrap, multiline, bold, leading, spacing, key);
    HEAPF64[out >> 3] = L.width;
    HEAPF64[(out >> 3) + 1] = L.height;
  },

  mx_text_draw__deps: ['$MX'],
  mx_text_draw: function (ptr, size, width, wrap, multiline, bold, leading, spacing, key, color, align, alpha) {
    var L = MX.layout(ptr, size, width, wrap, multiline, bold, leading, spacing, key);
    var t = MX.top(), ctx = t.ctx;
    // Glyphs may reach past the measured box (italics, accents): a generous margin.
    MX.grow(t, Math.min(0, width) - size, -size * 0.5, Math.max(width, L.width) + size, L.height + size * 0.5, 2);
    ctx.font = MX.font(size, bold);
    if ('letterSpacing' in ctx) ctx.letterSpacing = spacing + 'px';
    ctx.textBaseline = 'alphabetic';
    ctx.textAlign = 'left';
    ctx.globalAlpha = 1;
    ctx.fillStyle = MX.colorCss(color, alpha);
    // Wrapped text aligns each line in its box; other text aligns its lines among
    // themselves and then the block in the box.
    var boxed = wrap && width > 0;
    var inW = boxed ? width : L.width;
    var blockDx = !boxed && width > 0 && align !== 0 ? (align === 1 ? (width - L.width) / 2 : width - L.width) : 0;
    for (var i = 0; i < L.lines.length; ++i) {
      var lw = L.widths[i];
      var dx = blockDx + (align === 1 ? (inW - lw) / 2 : align === 2 ? inW - lw : 0);
      ctx.fillText(L.lines[i], dx, L.asc + i * (L.lineH + leading));
    }
    if ('letterSpacing' in ctx) ctx.letterSpacing = '0px';
  },

  mx_layer_bounds__deps: ['$MX'],
  mx_layer_bounds: function (x, y, w, h) {
    if (!isFinite(x) || !isFinite(y) || !isFinite(w) || !isFinite(h)) { MX.bounds = null; return; }
    // As the native canvas clips a layer: a pixel before, three after.
    MX.bounds = [Math.floor(x) - 1, Math.floor(y) - 1, Math.floor(x) + Math.ceil(w) + 2, Math.floor(y) + Math.ceil(h) + 2];
  },

  // A layer over the area the bounds give, within the target below.
  mx_push_group__deps: ['$MX'],
  mx_push_group: function () {
    var cur = MX.top(), b = MX.bounds;
    MX.bounds = null;
    var x0 = cur.ox, y0 = cur.oy, x1 = cur.ox + cur.w, y1 = cur.oy + cur.h;
    if (b) {
      x0 = Math.max(x0, b[0]);
      y0 = Math.max(y0, b[1]);
      x1 = Math.min(x1, b[2]);
      y1 = Math.min(y1, b[3]);
    }
    var t = MX.layer(Math.max(1, x1 - x0), Math.max(1, y1 - y0));
    t.ox = x0;
    t.oy = y0;
    // Nothing can show from an empty area: drawing goes nowhere.
    if (x1 <= x0 || y1 <= y0) t.w = t.h = 0;
    t.tf = cur.tf.slice();
    MX.applyTf(t);
    MX.targets.push(t);
  },

  mx_pop_mask__deps: ['$MX'],
  mx_pop_mask: function () {
    if (MX.targets.length > 1) MX.masks.push(MX.targets.pop());
  },

  mx_pop_group__deps: ['$MX'],
  mx_pop_group: function (alpha, screen, tintColor, tintAmount, masked) {
    if (MX.targets.length < 2) return;
    var t = MX.targets.pop(), ctx = t.ctx;
    var m = masked && MX.masks.length ? MX.masks.pop() : null;
    var r = MX.rect(t);
    if (m) {
      // Only where both the layer and its mask have been drawn can anything show.
      var mr = MX.rect(m);
      if (r && mr) {
        var x0 = Math.max(r[0], mr[0]), y0 = Math.max(r[1], mr[1]);
        var x1 = Math.min(r[0] + r[2], mr[0] + mr[2]), y1 = Math.min(r[1] + r[3], mr[1] + mr[3]);
        r = x1 > x0 && y1 > y0 ? [x0, y0, x1 - x0, y1 - y0] : null;
      } else {
        r = null;
      }
    }
    var to = MX.top();
    if (r) {
      // Only what lands inside the target below counts.
      var cx0 = Math.max(r[0], to.ox), cy0 = Math.max(r[1], to.oy);
      var cx1 = Math.min(r[0] + r[2], to.ox + to.w), cy1 = Math.min(r[1] + r[3], to.oy + to.h);
      r = cx1 > cx0 && cy1 > cy0 ? [cx0, cy0, cx1 - cx0, cy1 - cy0] : null;
    }
    if (r) {
      var lx = r[0] - t.ox, ly = r[1] - t.oy;
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      if (tintAmount > 0) {
        // v -> (1 - k)·v + k·colour over the layer's own coverage.
        ctx.globalAlpha = 1;
        ctx.globalCompositeOperation = 'source-atop';
        ctx.fillStyle = MX.colorCss(tintColor, Math.min(1, tintAmount));
        ctx.fillRect(lx, ly, r[2], r[3]);
      }
      if (m) {
        ctx.globalAlpha = 1;
        ctx.globalCompositeOperation = 'destination-in';
        ctx.drawImage(m.canvas, r[0] - m.ox, r[1] - m.oy, r[2], r[3], lx, ly, r[2], r[3]);
      }
      ctx.globalCompositeOperation = 'source-over';
      var below = to.ctx;
      below.save();
      below.setTransform(1, 0, 0, 1, 0, 0);
      below.globalAlpha = alpha;
      below.globalCompositeOperation = screen ? 'screen' : 'source-over';
      below.drawImage(t.canvas, lx, ly, r[2], r[3], r[0] - to.ox, r[1] - to.oy, r[2], r[3]);
      below.restore();
      var b = to.box;
      b[0] = Math.min(b[0], r[0]);
      b[1] = Math.min(b[1], r[1]);
      b[2] = Math.max(b[2], r[0] + r[2]);
      b[3] = Math.max(b[3], r[1] + r[3]);
    }
    // The mask's whole drawn area is cleared on reuse, not only the part used here.
    if (m) MX.release(m);
    MX.release(t);
  },

  mx_image_begin__deps: ['$MX'],
  // An image is drawn on a canvas of its own, from a pool of blank ones by size
  // (a reduced layer takes one each frame).
  mx_image_begin: function (w, h) {
    var t = MX.take(MX.imagePool, w, h);
    t.box = [Infinity, Infinity, -Infinity, -Infinity];
    t.tf = [1, 0, 0, 1, 0, 0];
    t.ctx.setTransform(1, 0, 0, 1, 0, 0);
    t.smooth = undefined;  // a canvas handed over as a bitmap may start afresh
    var id = MX.nextImage++;
    t.image = id;
    MX.images[id] = { src: t.canvas, box: null, w: w, h: h };
    MX.targets.push(t);
    return id;
  },

  // The finished picture becomes an ImageBitmap where the browser has them: the
  // cheapest thing to draw, and it leaves the canvas blank for the next image of its
  // size. What was drawn is kept as a box, so a mostly empty picture (a reduced
  // layer stretched over the screen) is drawn only over its content.
  mx_image_end__deps: ['$MX'],
  mx_image_end: function () {
    if (MX.targets.length < 2) return;
    var t = MX.targets.pop(), im = MX.images[t.image];
    if (!im) return;
    im.box = MX.rect(t);
    if (t.canvas.transferToImageBitmap) {
      im.src = t.canvas.transferToImageBitmap();
      var list = MX.imagePool[t.key] || (MX.imagePool[t.key] = []);
      if (list.length < 4) list.push(t);
    }
  },

  mx_image_draw__deps: ['$MX'],
  mx_image_draw: function (id, alpha) {
    MX.drawImage(id, alpha, true);
  },

  // Nearest-pixel, as the native canvas draws these: copies at whole pixels and
  // pictures that a reduced layer blurs anyway.
  mx_image_draw_fast__deps: ['$MX'],
  mx_image_draw_fast: function (id, alpha) {
    MX.drawImage(id, alpha, false);
  },

  mx_image_free__deps: ['$MX'],
  mx_image_free: function (id) {
    var im = MX.images[id];
    if (im && im.half) MX.halfSpent.push(im.half);
    if (im && im.src.close) im.src.close();
    delete MX.images[id];
  },

  // ---- sound ----
  mx_audio_init__deps: ['$MX'],
  mx_audio_init: function () {
    var AC = window.AudioContext || window.webkitAudioContext;
    if (!AC) return 0;
    try {
      // Ambient: mixes with other audio and follows the silent switch where the browser can.
      if (navigator.audioSession) navigator.audioSession.type = 'ambient';
      MX.audio = new AC({ latencyHint: 'interactive' });
      // Everything goes through a fast compressor acting as a limiter, so busy
      // scenes never clip the phone's speaker.
      var lim = MX.audio.createDynamicsCompressor();
      lim.threshold.value = -6;
      lim.knee.value = 4;
      lim.ratio.value = 20;
      lim.attack.value = 0.002;
      lim.release.value = 0.08;
      lim.connect(MX.audio.destination);
      MX.out = lim;
    } catch (e) {
      return 0;
    }
    Module.mixoraUnlockAudio = MX.unlock;
    return 1;
  },

  mx_audio_add__deps: ['$MX'],
  mx_audio_add: function (samples, count, rate) {
    var buf = MX.audio.createBuffer(1, Math.max(1, count), rate);
    var data = buf.getChannelData(0);
    var base = samples >> 1;
    for (var i = 0; i < count; ++i) data[i] = HEAP16[base + i] / 32768;
    MX.sounds.push(buf);
    return MX.sounds.length - 1;
  },

  mx_audio_start__deps: ['$MX'],
  mx_audio_start: function (ch, sound, volume) {
    MX.startOn(ch, sound, volume);
  },

  mx_audio_running__deps: ['$MX'],
  mx_audio_running: function () {
    return MX.audio && MX.audio.state === 'running' ? 1 : 0;
  },

  mx_audio_locked_chime__deps: ['$MX'],
  mx_audio_locked_chime: function (sound, volume) {
    MX.chime = [sound, volume];
  },

  mx_audio_volume__deps: ['$MX'],
  mx_audio_volume: function (ch, volume) {
    // Eased, so that a change each frame does not zipper.
    if (MX.gains[ch]) MX.gains[ch].gain.setTargetAtTime(volume, MX.audio.currentTime, 0.012);
  },

  mx_audio_pan__deps: ['$MX'],
  mx_audio_pan: function (ch, pan) {
    if (MX.pans[ch]) MX.pans[ch].pan.value = pan;
  },

  mx_audio_fade__deps: ['$MX'],
  mx_audio_fade: function (ch, ms) {
    var src = MX.sources[ch], g = MX.gains[ch];
    if (!src || !g) return;
    var t = MX.audio.currentTime;
    g.gain.setTargetAtTime(0, t, ms / 3000);
    try { src.stop(t + ms / 1000); } catch (e) {}
    MX.sources[ch] = null;
  },

  mx_audio_stop__deps: ['$MX'],
  mx_audio_stop: function (ch) {
    if (MX.sources[ch]) { try { MX.sources[ch].stop(); } catch (e) {} MX.sources[ch] = null; }
  },

  // ---- motion ----
  // Keeps the latest reading with values, in g, mapped to the app's axes: upright
  // portrait reads (0, 1, 0), lying face up (0, 0, 1).
  mx_motion_init__deps: ['$MX'],
  mx_motion_init: function () {
    if (typeof window.DeviceMotionEvent === 'undefined') return;
    // Some iPhone browsers report gravity itself rather than the force against it.
    var flip = /iPhone|iPad|iPod/.test(navigator.userAgent) || (navigator.platform === 'MacIntel' && navigator.maxTouchPoints > 1);
    if (Module.mixoraMotionFlip !== undefined) flip = Module.mixoraMotionFlip;
    window.addEventListener('devicemotion', function (e) {
      var g = e.accelerationIncludingGravity;
      if (!g || g.x === null || g.y === null || g.x === undefined || g.y === undefined) return;
      var x = g.x / 9.81, y = g.y / 9.81, z = (g.z || 0) / 9.81;
      if (flip) { x = -x; y = -y; z = -z; }
      // The readings come in the device's own frame whatever way the page is turned;
      // the lab stays in the device's portrait frame, which differs from it only on a
      // device whose natural orientation is landscape (the page says by how much).
      var ang = Module.mixoraPortraitAngle ? Module.mixoraPortraitAngle() : 0;
      if (ang) {
        var r = ang * Math.PI / 180, c = Math.cos(r), s = Math.sin(r);
        var sx = x * c - y * s, sy = x * s + y * c;
        x = sx; y = sy;
      }
      MX.motion = [x, y, z];
    });
  },

  mx_motion_read__deps: ['$MX'],
  mx_motion_read: function (out) {
    if (!MX.motion) return 0;
    HEAPF64[out >> 3] = MX.motion[0];
    HEAPF64[(out >> 3) + 1] = MX.motion[1];
    HEAPF64[(out >> 3) + 2] = MX.motion[2];
    return 1;
  },

  // ---- storage: one JSON object per store in localStorage ----
  mx_storage_read__deps: ['$MX'],
  mx_storage_read: function (store, key) {
    var s = UTF8ToString(store), k = UTF8ToString(key);
    if (!MX.stores[s]) {
      var obj = {};
      try {
        var raw = window.localStorage.getItem(s);
        var parsed = raw ? JSON.parse(raw) : {};
        if (parsed && typeof parsed === 'object' && !Array.isArray(parsed)) obj = parsed;
      } catch (e) {}
      MX.stores[s] = obj;
    }
    var v = MX.stores[s][k];
    if (typeof v !== 'string') return 0;
    var n = lengthBytesUTF8(v) + 1, p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
  },

  mx_storage_write__deps: ['$MX'],
  mx_storage_write: function (store, key, value) {
    var s = UTF8ToString(store);
    if (!MX.stores[s]) MX.stores[s] = {};
    MX.stores[s][UTF8ToString(key)] = UTF8ToString(value);
  },

  mx_storage_flush__deps: ['$MX'],
  mx_storage_flush: function (store) {
    var s = UTF8ToString(store);
    try { window.localStorage.setItem(s, JSON.stringify(MX.stores[s] || {})); } catch (e) {}
  },

  // ---- location ----
  mx_location_available: function () {
    return typeof navigator !== 'undefined' && 'geolocation' in navigator ? 1 : 0;
  },

  // Follows the position; a denial stops updates until the permission is given
  // again, when following starts anew.
  mx_location_start: function () {
    var allowed = null, watch = null;
    var tell = function (ok) {
      if (ok === allowed) return;
      allowed = ok;
      Module._mixora_location_permission(ok ? 1 : 0);
      if (!ok && Module.mixoraLocationDenied) Module.mixoraLocationDenied();
      if (ok && Module.mixoraLocationAllowed) Module.mixoraLocationAllowed();
    };
    var follow = function () {
      if (watch !== null) navigator.geolocation.clearWatch(watch);
      watch = navigator.geolocation.watchPosition(function (p) {
        tell(true);
        Module._mixora_location(p.coords.latitude, p.coords.longitude);
      }, function (err) {
        if (err && err.code === 1) tell(false);
      }, { enableHighAccuracy: false });
    };
    follow();
    if (navigator.permissions && navigator.permissions.query) {
      navigator.permissions.query({ name: 'geolocation' }).then(function (st) {
        if (st.state !== 'prompt') tell(st.state === 'granted');
        st.onchange = function () {
          if (st.state === 'prompt') return;
          var was = allowed;
          tell(st.state === 'granted');
          if (st.state === 'granted' && was === false) follow();
        };
      }, function () {});
    }
  },

  // ---- haptics, links, log ----
  mx_vibrate: function (ms) {
    if (navigator.vibrate) { try { navigator.vibrate(ms); } catch (e) {} }
  },

  mx_open_url: function (ptr) {
    window.open(UTF8ToString(ptr), '_blank', 'noopener');
  },

  // Diagnostic lines are kept for a look (window.mixoraLog), printed only with ?debug.
  mx_log__deps: ['$MX'],
  mx_log: function (ptr) {
    var t = UTF8ToString(ptr);
    MX.log.push(t);
    Module.mixoraLogLines = MX.log;
    if (MX.log.length > 200) MX.log.shift();
    if (Module.mixoraDebug) console.log(t);
  },

  // A shipped file: the page has usually asked for it already (Module.mixoraFile).
  mx_files_load: function (ptr, id) {
    var path = UTF8ToString(ptr);
    var done = function (ok, text) {
      var n = ok ? lengthBytesUTF8(text) : 0, p = ok ? _malloc(n + 1) : 0;
      if (ok) stringToUTF8(text, p, n + 1);
      Module._mixora_file_done(id, ok ? 1 : 0, p, n);
      if (p) _free(p);
    };
    var get = Module.mixoraFile || function (path) {
      var url = new URL(path, new URL(Module.mixoraContent || './', location.href)).href;
      return fetch(url).then(function (r) { if (!r.ok) throw new Error(r.status); return r.text(); });
    };
    get(path).then(function (text) { done(true, text); }, function () { done(false, ''); });
  },

  mx_secure_page: function () {
    return location.protocol === 'https:' ? 1 : 0;
  },

  // Resolves a content path against the app's content folder on the site.
  mx_content_url: function (ptr) {
    var base = new URL(Module.mixoraContent || 'content/app/', location.href);
    var url = new URL(UTF8ToString(ptr), base).href;
    var n = lengthBytesUTF8(url) + 1, p = _malloc(n);
    stringToUTF8(url, p, n);
    return p;
  },
});
