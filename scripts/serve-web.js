#!/usr/bin/env node
// Serves the built page (build-web/page/) on localhost, offline:
//   node scripts/serve-web.js [FOLDER] [PORT]    (PORT 0 or none: any free port)
// Prints the page's address, http://127.0.0.1:PORT/, on a line of its own. Files are
// sent compressed (gzip, at its best) to a browser that takes it, but for the pictures.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const root = path.resolve(process.argv[2] || path.join(__dirname, '..', 'build-web', 'page'));
const port = Number(process.argv[3] || 0);
const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// Each file compressed once, as long as it stays the same.
const packed = new Map();
function gzipped(file, data, mtimeMs) {
  const kept = packed.get(file);
  if (kept && kept.mtimeMs === mtimeMs && kept.size === data.length) return kept.bytes;
  const bytes = zlib.gzipSync(data, { level: 9 });
  packed.set(file, { mtimeMs, size: data.length, bytes });
  return bytes;
}

const server = http.createServer(function (request, response) {
  let name;
  try {
    name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
  } catch (e) {
    response.writeHead(400).end();
    return;
  }
  if (name.endsWith('/')) name += 'index.html';
  // Only the page's own files: nothing outside its folder, no hidden files.
  const file = path.join(root, path.normalize(name));
  if (!file.startsWith(root + path.sep) || path.basename(file).startsWith('.')) {
    response.writeHead(404).end();
    return;
  }
  fs.stat(file, function (statError, stat) {
    fs.readFile(file, function (error, data) {
      if (error || statError) {
        response.writeHead(404, {'Content-Type': 'text/plain'}).end('not found\n');
        return;
      }
      const type = path.extname(file);
      const headers = {
        'Content-Type': types[type] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
        'Vary': 'Accept-Encoding',
      };
      if (type !== '.png' && /\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
        data = gzipped(file, data, stat.mtimeMs);
        headers['Content-Encoding'] = 'gzip';
      }
      response.writeHead(200, headers);
      response.end(data);
    });
  });
});
server.listen(port, '127.0.0.1', function () {
  console.log('http://127.0.0.1:' + server.address().port + '/');
});
