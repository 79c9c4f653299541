#!/usr/bin/env node
// A small static server for the built site, over HTTP or (with a key and a
// certificate) HTTPS. Used by scripts/web-serve and by the browser tests.
// Usage: serve.js ROOT [--port N] [--host H] [--key FILE --cert FILE]
'use strict';
const fs = require('fs');
const http = require('http');
const https = require('https');
const path = require('path');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.csv': 'text/csv; charset=utf-8', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json', '.json': 'application/json', '.svg': 'image/svg+xml',
};

function handler(root) {
  root = path.resolve(root);
  return (req, res) => {
    let p;
    try {
      p = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch (e) {
      res.writeHead(400);
      return res.end();
    }
    let file = path.normalize(path.join(root, p));
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403);
      return res.end();
    }
    fs.stat(file, (err, st) => {
      if (!err && st.isDirectory()) file = path.join(file, 'index.html');
      fs.readFile(file, (err2, data) => {
        if (err2) {
          res.writeHead(404, { 'Content-Type': 'text/plain' });
          return res.end('not found');
        }
        res.writeHead(200, {
          'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
          'Cache-Control': 'no-cache',
        });
        res.end(req.method === 'HEAD' ? undefined : data);
      });
    });
  };
}

// Starts a server; resolves with it once it listens (port 0 picks a free one).
function serve(root, { port = 0, host = '127.0.0.1', key, cert } = {}) {
  const h = handler(root);
  const server = key ? https.createServer({ key: fs.readFileSync(key), cert: fs.readFileSync(cert) }, h)
    : http.createServer(h);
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
    else root = a;
  }
  if (!root) {
    console.error('usage: serve.js ROOT [--port N] [--host H] [--key FILE --cert FILE]');
    process.exit(2);
  }
  serve(root, opt).then((s) => {
    const a = s.address();
    console.log(`serving ${root} on ${opt.key ? 'https' : 'http'}://${a.address}:${a.port}/`);
  }, (e) => {
    console.error('serve: ' + e.message);
    process.exit(1);
  });
}
