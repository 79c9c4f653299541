#!/usr/bin/env node
// A small static server for the built site, over HTTP or (with a key and a
// certificate) HTTPS. Used by scripts/web-serve and by the browser tests.
// Files go out with validators (ETag, Last-Modified; a match is a 304) and
// compressed when the browser takes it. With --relay PORT, /vivuro/ is passed to a
// vivuro-relay on that local port (entry lookups and WebSocket upgrades), and the
// site's config.js names that same-origin entry service.
// Usage: serve.js ROOT [--port N] [--host H] [--key FILE --cert FILE] [--relay PORT]
'use strict';
const fs = require('fs');
const http = require('http');
const https = require('https');
const net = require('net');
const path = require('path');
const zlib = require('zlib');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.csv': 'text/csv; charset=utf-8', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json', '.json': 'application/json', '.svg': 'image/svg+xml',
};
const COMPRESSIBLE = new Set(['.html', '.js', '.wasm', '.csv', '.webmanifest', '.json', '.svg']);
const PREFIX = '/vivuro/';

// Compressed bodies by file, kept while the file is unchanged.
const packed = new Map();
function compressed(file, st, data, enc) {
  const key = file + '|' + enc;
  const hit = packed.get(key);
  if (hit && hit.mtime === st.mtimeMs && hit.size === st.size) return hit.body;
  const body = enc === 'br'
    ? zlib.brotliCompressSync(data, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 9 } })
    : zlib.gzipSync(data, { level: 9 });
  packed.set(key, { mtime: st.mtimeMs, size: st.size, body });
  return body;
}

function pickEncoding(accept) {
  const a = String(accept || '');
  if (/\bbr\b/.test(a)) return 'br';
  if (/\bgzip\b/.test(a)) return 'gzip';
  return '';
}

function handler(root, opt, stats) {
  root = path.resolve(root);
  return (req, res) => {
    let p;
    try {
      p = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch (e) {
      res.writeHead(400);
      return res.end();
    }
    if (opt.relay && p.startsWith(PREFIX)) return proxy(req, res, opt);
    if (opt.relay && p.endsWith('/config.js')) {
      // The entry service is this very origin while the relay runs beside the site.
      const body = 'window.mixoraSite = Object.assign(window.mixoraSite || {}, ' +
        JSON.stringify(siteConfig(root)) + ', { entry: new URL("' + PREFIX + '", location.href).href });\n';
      res.writeHead(200, { 'Content-Type': TYPES['.js'], 'Cache-Control': 'no-cache' });
      return res.end(req.method === 'HEAD' ? undefined : body);
    }
    let file = path.normalize(path.join(root, p));
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403);
      return res.end();
    }
    fs.stat(file, (err, st) => {
      if (!err && st.isDirectory()) {
        file = path.join(file, 'index.html');
        try { st = fs.statSync(file); } catch (e) { err = e; }
      }
      if (err) {
        res.writeHead(404, { 'Content-Type': 'text/plain' });
        return res.end('not found');
      }
      const etag = '"' + st.size.toString(16) + '-' + Math.floor(st.mtimeMs).toString(16) + '"';
      const modified = new Date(Math.floor(st.mtimeMs / 1000) * 1000).toUTCString();
      const headers = {
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
        ETag: etag,
        'Last-Modified': modified,
        Vary: 'Accept-Encoding',
      };
      const inm = req.headers['if-none-match'];
      const ims = req.headers['if-modified-since'];
      if ((inm && inm.split(/\s*,\s*/).includes(etag)) || (!inm && ims && Date.parse(ims) >= Date.parse(modified))) {
        stats.record(p, 304, 0);
        res.writeHead(304, headers);
        return res.end();
      }
      fs.readFile(file, (err2, data) => {
        if (err2) {
          res.writeHead(404, { 'Content-Type': 'text/plain' });
          return res.end('not found');
        }
        let body = data;
        const enc = COMPRESSIBLE.has(path.extname(file)) && data.length > 512 ? pickEncoding(req.headers['accept-encoding']) : '';
        if (enc) {
          body = compressed(file, st, data, enc);
          headers['Content-Encoding'] = enc;
        }
        headers['Content-Length'] = body.length;
        stats.record(p, 200, body.length);
        res.writeHead(200, headers);
        res.end(req.method === 'HEAD' ? undefined : body);
      });
    });
  };
}

// The built site's own settings (sizes for the progress bar), if any.
function siteConfig(root) {
  try {
    return JSON.parse(fs.readFileSync(path.join(root, 'site.json'), 'utf8'));
  } catch (e) {
    return {};
  }
}

// The client's own address for the relay, which trusts this server's word for it (its
// per-address cap then counts devices, not this proxy). Whatever the client itself
// claimed is dropped: this server is the first hop.
function clientAddress(req) {
  return String(req.socket.remoteAddress || '').replace(/^::ffff:(?=\d+\.)/, '');
}

// An entry lookup or any other plain request to the relay, without the prefix. The
// relay answers the address devices should connect to; behind this server that is
// the prefix on the address the page itself was loaded from.
function proxy(req, res, opt) {
  const target = '/' + req.url.slice(PREFIX.length);
  const up = http.request({ host: '127.0.0.1', port: opt.relay, method: req.method, path: target,
    headers: { ...req.headers, host: '127.0.0.1:' + opt.relay, 'x-forwarded-for': clientAddress(req) } }, (r) => {
    const parts = [];
    r.on('data', (d) => parts.push(d));
    r.on('end', () => {
      let body = Buffer.concat(parts);
      if (r.statusCode === 200 && body.toString() === opt.relayAddress && req.headers.host)
        body = Buffer.from(req.headers.host + PREFIX);
      const headers = { ...r.headers, 'content-length': body.length, 'cache-control': 'no-store' };
      delete headers.connection;
      res.writeHead(r.statusCode, headers);
      res.end(body);
    });
  });
  up.on('error', () => {
    res.writeHead(502, { 'Content-Type': 'text/plain' });
    res.end('relay not reachable\n');
  });
  req.pipe(up);
}

// WebSocket upgrades under the prefix go to the relay byte for byte.
function upgrade(opt) {
  return (req, socket, head) => {
    if (!opt.relay || !req.url.startsWith(PREFIX)) return socket.destroy();
    const up = net.connect(opt.relay, '127.0.0.1', () => {
      const lines = [`${req.method} /${req.url.slice(PREFIX.length)} HTTP/${req.httpVersion}`];
      for (let i = 0; i < req.rawHeaders.length; i += 2) {
        const k = req.rawHeaders[i];
        if (k.toLowerCase() === 'x-forwarded-for') continue;
        lines.push(`${k}: ${k.toLowerCase() === 'host' ? '127.0.0.1:' + opt.relay : req.rawHeaders[i + 1]}`);
      }
      lines.push(`X-Forwarded-For: ${clientAddress(req)}`);
      up.write(lines.join('\r\n') + '\r\n\r\n');
      if (head && head.length) up.write(head);
      up.pipe(socket);
      socket.pipe(up);
    });
    const end = () => { up.destroy(); socket.destroy(); };
    up.on('error', end);
    socket.on('error', end);
    up.on('close', () => socket.destroy());
    socket.on('close', () => up.destroy());
  };
}

// Starts a server; resolves with it once it listens (port 0 picks a free one).
// server.stats.count(path, status) tells how often a file went out with a status.
function serve(root, { port = 0, host = '127.0.0.1', key, cert, relay = 0, relayAddress = '' } = {}) {
  const log = [];
  const stats = {
    record: (p, status, bytes) => log.push({ path: p, status, bytes }),
    count: (p, status) => log.filter((e) => e.path === p && e.status === status).length,
    log,
  };
  const opt = { relay, relayAddress: relayAddress || (relay ? '127.0.0.1:' + relay : '') };
  const h = handler(root, opt, stats);
  const server = key ? https.createServer({ key: fs.readFileSync(key), cert: fs.readFileSync(cert) }, h)
    : http.createServer(h);
  server.on('upgrade', upgrade(opt));
  server.stats = stats;
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

module.exports = { serve };

if (require.main === module) {
  const args = process.argv.slice(2);
  const opt = { port: 8000, host: '127.0.0.1' };
  let root = null;
  for (let i = 0; i < args.length; i++) {
    const a = args[i];
    if (a === '--port') opt.port = +args[++i];
    else if (a === '--host') opt.host = args[++i];
    else if (a === '--key') opt.key = args[++i];
    else if (a === '--cert') opt.cert = args[++i];
    else if (a === '--relay') opt.relay = +args[++i];
    else if (a === '--relay-address') opt.relayAddress = args[++i];
    else root = a;
  }
  if (!root) {
    console.error('usage: serve.js ROOT [--port N] [--host H] [--key FILE --cert FILE] [--relay PORT]');
    process.exit(2);
  }
  serve(root, opt).then((s) => {
    const a = s.address();
    console.log(`serving ${root} on ${opt.key ? 'https' : 'http'}://${a.address}:${a.port}/` +
      (opt.relay ? ` with the relay of port ${opt.relay} under ${PREFIX}` : ''));
  }, (e) => {
    console.error('serve: ' + e.message);
    process.exit(1);
  });
}
