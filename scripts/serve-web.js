#!/usr/bin/env node
// Serves the built page (build-web/page/) on localhost, offline:
//   node scripts/serve-web.js [FOLDER] [PORT]    (PORT 0 or none: any free port)
// Prints the page's address, http://127.0.0.1:PORT/, on a line of its own.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const root = path.resolve(process.argv[2] || path.join(__dirname, '..', 'build-web', 'page'));
const port = Number(process.argv[3] || 0);
const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
};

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
  fs.readFile(file, function (error, data) {
    if (error) {
      response.writeHead(404, {'Content-Type': 'text/plain'}).end('not found\n');
      return;
    }
    response.writeHead(200, {
      'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
    });
    response.end(data);
  });
});
server.listen(port, '127.0.0.1', function () {
  console.log('http://127.0.0.1:' + server.address().port + '/');
});
