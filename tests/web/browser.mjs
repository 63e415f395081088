// A page server on 127.0.0.1 and headless Chromium driven through
// chromedriver's WebDriver protocol, for the web build's tests.
import { spawn } from 'node:child_process';
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';
import net from 'node:net';

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.txt': 'text/plain', '.png': 'image/png',
};

// Serves each URL prefix from its folder; nothing outside them.
export async function serve(roots) {
  const server = createServer(async (req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    for (const [prefix, dir] of Object.entries(roots)) {
      if (!path.startsWith(prefix)) continue;
      const rel = normalize(path.slice(prefix.length));
      if (rel.startsWith('..')) break;
      try {
        const body = await readFile(join(dir, rel));
        // Cross-origin isolated, so that the page's clock counts in microseconds.
        res.writeHead(200, {
          'Content-Type': types[extname(rel)] || 'application/octet-stream', 'Cache-Control': 'no-store',
          'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp',
        });
        res.end(body);
        return;
      } catch {
        break;
      }
    }
    res.writeHead(404);
    res.end();
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  return { server, base: `http://127.0.0.1:${server.address().port}` };
}

async function freePort() {
  const s = net.createServer();
  await new Promise((ok) => s.listen(0, '127.0.0.1', ok));
  const port = s.address().port;
  await new Promise((ok) => s.close(ok));
  return port;
}

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

export class Browser {
  static async start({ chromium = '/usr/bin/chromium', chromedriver = '/usr/bin/chromedriver' } = {}) {
    const port = await freePort();
    const driver = spawn(chromedriver, [`--port=${port}`, '--allowed-ips=127.0.0.1'], { stdio: ['ignore', 'ignore', 'inherit'] });
    const b = new Browser(`http://127.0.0.1:${port}`, driver);
    for (let i = 0; ; ++i) {
      try {
        if ((await (await fetch(b.url + '/status')).json()).value.ready) break;
      } catch {}
      if (i > 100 || driver.exitCode !== null) throw new Error('chromedriver did not start');
      await sleep(100);
    }
    const args = ['--headless=new', '--window-size=800,640', '--autoplay-policy=no-user-gesture-required',
      '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run'];
    // Chromium refuses to run as root inside its sandbox.
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    const r = await b.call('POST', '/session', {
      capabilities: { alwaysMatch: { 'goog:chromeOptions': { binary: chromium, args } } },
    });
    b.session = `/session/${r.sessionId}`;
    return b;
  }

  constructor(url, driver) {
    this.url = url;
    this.driver = driver;
  }

  async call(method, path, body) {
    const res = await fetch(this.url + path, {
      method, headers: { 'Content-Type': 'application/json' }, body: body ? JSON.stringify(body) : undefined,
    });
    const json = await res.json();
    if (!res.ok) throw new Error(`WebDriver ${method} ${path}: ${json.value && json.value.message}`);
    return json.value;
  }

  go(url) { return this.call('POST', this.session + '/url', { url }); }
  run(script, ...args) { return this.call('POST', this.session + '/execute/sync', { script, args }); }
  // `script` ends by calling arguments[arguments.length - 1] with its result.
  runAsync(script, ...args) { return this.call('POST', this.session + '/execute/async', { script, args }); }
  console() { return this.call('POST', this.session + '/se/log', { type: 'browser' }); }

  // Polls `script` until it returns something other than null.
  async until(script, timeoutMs, what) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      const v = await this.run(script);
      if (v !== null && v !== undefined) return v;
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
      await sleep(200);
    }
  }

  async stop() {
    try {
      if (this.session) await this.call('DELETE', this.session);
    } finally {
      this.driver.kill();
    }
  }
}
