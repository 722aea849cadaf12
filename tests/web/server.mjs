// A small static server for the web build, for the browser test and the
// bench: 127.0.0.1 on a port the system picks, the right types (a .wasm must
// be application/wasm for streaming compilation), and gzip at level 9 as a
// real host would send it, so the browser's resource records show the sizes
// a player downloads. Node's own modules only.
//
//   import { startServer } from './server.mjs';
//   const server = await startServer('build/web');  // server.url, server.requests, server.close()
//
//   node tests/web/server.mjs FOLDER [PORT]        // by hand; prints the address
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { gzipSync, constants as zlib } from 'node:zlib';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.css': 'text/css; charset=utf-8',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
};

// `isolated` adds the headers that make the page cross-origin isolated, for
// which browsers give performance.now() its fine resolution (5 µs, not 100).
// `files` adds files of the test's own beside the build's ({ 'boards.json': text }),
// as a host puts its own next to a build it serves; a function there answers
// the request itself (req, res).
export async function startServer(folder, { port = 0, isolated = false, files = {} } = {}) {
  const root = path.resolve(folder);
  // Compressed once per file version: the bench loads the page many times.
  const gzipped = new Map();  // path -> { key, body }
  const served = { count: 0, paths: [] };

  const server = createServer(async (req, res) => {
    served.count += 1;
    try {
      if (req.method !== 'GET' && req.method !== 'HEAD') return reply(res, 405, 'only GET and HEAD');
      const url = new URL(req.url, 'http://localhost');
      let name;
      try {
        name = decodeURIComponent(url.pathname);
      } catch {
        return reply(res, 400, 'bad address');
      }
      served.paths.push(name);
      if (name.includes('\0')) return reply(res, 400, 'bad address');
      const own = Object.hasOwn(files, name.replace(/^\//, '')) ? files[name.replace(/^\//, '')] : undefined;
      if (typeof own === 'function') return own(req, res);  // answers by itself, or never
      if (own !== undefined) {
        const body = Buffer.from(String(own));
        res.writeHead(200, { 'Content-Type': types[path.extname(name).toLowerCase()] ?? 'application/octet-stream',
          'Cache-Control': 'no-cache', 'Content-Length': body.length });
        return res.end(req.method === 'HEAD' ? undefined : body);
      }
      const file = path.resolve(root, '.' + (name.endsWith('/') ? name + 'index.html' : name));
      if (file !== root && !file.startsWith(root + path.sep)) return reply(res, 404, 'not found');
      let info;
      try {
        info = await stat(file);
      } catch {
        return reply(res, 404, 'not found');
      }
      if (!info.isFile()) return reply(res, 404, 'not found');

      // Always asked again, so a changed build (a new sw.js) is seen on the next
      // visit, and answered "not modified" when it is the same file, as a real
      // host does: the browser then keeps what it made of it (its optimised
      // WebAssembly among it).
      const etag = `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}"`;
      const headers = {
        'Content-Type': types[path.extname(file).toLowerCase()] ?? 'application/octet-stream',
        'Cache-Control': 'no-cache',
        'ETag': etag,
        'Last-Modified': info.mtime.toUTCString(),
        'Vary': 'Accept-Encoding',
      };
      if (isolated) {
        headers['Cross-Origin-Opener-Policy'] = 'same-origin';
        headers['Cross-Origin-Embedder-Policy'] = 'require-corp';
      }
      if (req.headers['if-none-match'] === etag) {
        res.writeHead(304, headers);
        return res.end();
      }
      let body;
      if (/\bgzip\b/.test(req.headers['accept-encoding'] ?? '')) {
        const key = `${info.size}:${info.mtimeMs}`;
        let entry = gzipped.get(file);
        if (!entry || entry.key !== key) {
          const whole = await readFile(file);
          const packed = gzipSync(whole, { level: zlib.Z_BEST_COMPRESSION });
          // What gzip does not shrink (a PNG) goes as it is, as a host would send it.
          entry = { key, body: packed.length < whole.length ? packed : null };
          gzipped.set(file, entry);
        }
        if (entry.body) {
          body = entry.body;
          headers['Content-Encoding'] = 'gzip';
        }
      }
      body ??= await readFile(file);
      headers['Content-Length'] = body.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
    } catch (e) {
      if (!res.headersSent) reply(res, 500, String(e?.message ?? e));
      else res.destroy();
    }
  });

  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });
  const { port: bound } = server.address();
  return {
    url: `http://127.0.0.1:${bound}/`,
    port: bound,
    root,
    // How many requests reached the server, and for which paths (the offline check counts them).
    requests: served,
    files,  // the test's own files, which it may change while the server runs
    close: () => new Promise((resolve) => {
      server.close(() => resolve());
      server.closeAllConnections();
    }),
  };
}

function reply(res, status, text) {
  res.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', 'Cache-Control': 'no-cache' });
  res.end(text + '\n');
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [folder, port] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node server.mjs FOLDER [PORT]');
    process.exit(2);
  }
  const server = await startServer(folder, { port: Number(port ?? 0) });
  console.log(`serving ${server.root} at ${server.url}`);
}
