#!/usr/bin/env node
// tests/web/run.mjs: plays the web build (./web) in headless Chromium and
// checks it against the desktop: the board at the e2e cases' frames is the
// same PNG, byte for byte, as the desktop's golden; a save survives a reload
// of the page and Continue loads it; a game folder the player refuses shows
// the desktop's message in the page; a damaged .zip is refused with a reason.
// Then it measures the page: its start to the title, the town walk's frame
// cost against the native player's, and its files' size as a server sends
// them. Needs build-web/ (./web) and build/vsk_rt with build/demo.
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants, deflateRawSync, gzipSync } from 'node:zlib';
import { Browser, serve } from './browser.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const web = join(root, 'build-web');
const native = join(root, 'build');
const golden = join(root, 'tests/e2e/golden');
const out = join(web, 'test');
rmSync(out, { recursive: true, force: true });
mkdirSync(out, { recursive: true });

let passed = 0, failed = 0, timeouts = 0;
async function check(name, body) {
  try {
    await body();
    console.log(`ok   ${name}`);
    ++passed;
  } catch (e) {
    console.log(`FAIL ${name}: ${e.message}`);
    ++failed;
    // A page that never ends would only make every case wait its time out.
    if (/timed out/.test(e.message) && ++timeouts >= 2) {
      console.log(`web: ${passed} passed, ${failed} failed (stopped: the page does not run)`);
      await browser.stop().catch(() => {});
      process.exit(1);
    }
  }
}
function expect(ok, what) { if (!ok) throw new Error(what); }

const { server, base } = await serve({ '/e2e/': join(root, 'tests/e2e/input'), '/': web });
const browser = await Browser.start();

function query(c) {
  const q = new URLSearchParams({ seed: '1', frames: String(c.frames || Math.max(...c.shots)) });
  if (c.input) q.set('input', 'e2e/' + c.input);
  for (const f of c.shots || []) q.append('shot', String(f));
  for (const w of c.words || []) q.append('word', w);
  if (c.frameTimes) q.set('frametimes', '1');
  if (c.build === 'vsk_rt') q.set('suspend', 'asyncify');
  return q.toString();
}

// Chromium runs the player that the browser suspends where it waits; the one
// rewritten to unwind its stack, which other browsers run, is asked for.
const builds = ['vsk_rt_jspi', 'vsk_rt'];

// Opens the player page with the case's arguments and waits for its end.
async function play(c) {
  await browser.go(`${base}/player.html?${query(c)}`);
  const code = await browser.until('return window.vskStatus && window.vskStatus.exited', 120000, 'the player to end');
  const build = await browser.run('return vskStatus.build');
  expect(build === (c.build || builds[0]), `the page ran ${build}`);
  if (code !== 0) {
    const s = await browser.run('return window.vskStatus');
    throw new Error(`the player ended with ${code}: ${s.message || s.stderr.join(' / ')}`);
  }
}

async function compareShots(c, goldenName = c.name) {
  for (const f of c.shots) {
    const seen = Buffer.from(await browser.run('return vskShot(arguments[0])', f), 'base64');
    const file = `${goldenName}@${f}.png`;
    writeFileSync(join(out, file), seen);
    expect(seen.equals(readFileSync(join(golden, file))), `${file} differs from the desktop's golden (see ${join(out, file)})`);
  }
}

// The desktop e2e cases whose pictures the page must repeat exactly.
const cases = [
  { name: 'title', shots: [300] },
  { name: 'newgame', input: 'newgame.txt', shots: [480] },
  { name: 'walk', input: 'walk.txt', shots: [598] },  // the elder's message with his face
  { name: 'battle', input: 'battle_auto.txt', shots: [130], words: ['BattleTest', 'x', 'Window', '3', '0', '0', '0'] },
  { name: 'main_menu', input: 'menu.txt', shots: [540] },
];
for (const build of builds) {
  for (const c of cases) await check(`${build}: board ${c.name}@${c.shots.join(',')} as on the desktop`, async () => {
    await play({ ...c, build });
    await compareShots(c);
  });
}

await check('the title music is heard (FluidSynth with the default soundfont)', async () => {
  await browser.go(`${base}/player.html?frames=900`);
  const rms = await browser.runAsync(`const done = arguments[arguments.length - 1];
    const wait = (ms) => new Promise((ok) => setTimeout(ok, ms));
    (async () => {
      for (let i = 0; i < 100 && !(window.vskPlayer && vskPlayer.SDL2 && vskPlayer.SDL2.audio
           && vskPlayer.SDL2.audio.scriptProcessorNode); ++i) await wait(100);
      const a = vskPlayer.SDL2.audio, tap = vskPlayer.SDL2.audioContext.createAnalyser();
      a.scriptProcessorNode.connect(tap);
      const block = new Float32Array(tap.fftSize);
      let sum = 0, n = 0;
      for (let i = 0; i < 30; ++i) {
        await wait(100);
        tap.getFloatTimeDomainData(block);
        for (const v of block) { sum += v * v; ++n; }
      }
      done(Math.sqrt(sum / n));
    })();`);
  expect(rms > 0.01, `the mix's RMS is ${rms}`);
});

await check('a movie is reported once and skipped', async () => {
  // (The villagers walk on while a movie plays, so the town after it is
  // not the desktop's picture.)
  await play({ input: 'seer_movie.txt', frames: 950 });
  const lines = (await browser.run('return vskStatus.stderr')).filter((l) => /movie|VFW_E/i.test(l));
  expect(lines.length === 1 && lines[0].includes('VFW_E_NO_DECOMPRESSOR'), `the movie was reported as ${JSON.stringify(lines)}`);
});

for (const build of builds) await check(`${build}: a save survives a reload of the page and Continue loads it`, async () => {
  // Each build's own save: what an earlier one kept is gone first.
  await browser.go(`${base}/vsk_rt.html?wait`);
  await browser.runAsync(`const done = arguments[arguments.length - 1];
    const r = indexedDB.deleteDatabase('/persist');
    r.onsuccess = r.onerror = r.onblocked = () => done();`);
  await play({ input: 'save.txt', frames: 1520, build });
  await browser.until('return vskStatus.synced > 0 || null', 20000, 'the browser storage to take the save');
  await play({ name: 'continue', input: 'continue.txt', shots: [305, 370, 510], build });
  await compareShots({ name: 'continue', shots: [305, 370, 510] });
});

// The desktop's own message for a folder, its path as the page names it.
function desktopMessage(dir, pagePath) {
  const config = join(scratch, 'config');
  const r = spawnSync(join(native, 'vsk_rt'), ['--headless', '--game', dir, '--frames', '5'],
    { encoding: 'utf8', env: { ...process.env, VSK_RT_CONFIG_DIR: config } });
  expect(r.status === 1, `the desktop player ended with ${r.status} on ${dir}`);
  return r.stderr.trim().split(dir).join(pagePath).split(config).join('/persist/config');
}

const scratch = mkdtempSync(join(tmpdir(), 'vsk-web-'));
const refused = [
  { name: 'NoGame', files: { 'readme.txt': Buffer.from('not a game\n') } },
  { name: 'Damaged', files: Object.fromEntries(['VSK_RT.ldb', 'VSK_RT.lmt', 'VSK_RT.ini'].map((f) => {
    // The demo's own files, its database cut in half.
    const bytes = readFileSync(join(native, 'demo', f));
    return [f, f.endsWith('.ldb') ? bytes.subarray(0, bytes.length >> 1) : bytes];
  })) },
];
for (const g of refused) await check(`a refused folder (${g.name}) shows the desktop's message in the page`, async () => {
  const dir = join(scratch, g.name);
  mkdirSync(dir);
  for (const [f, bytes] of Object.entries(g.files)) writeFileSync(join(dir, f), bytes);
  const want = desktopMessage(dir, `/games/${g.name}`);
  await browser.go(`${base}/vsk_rt.html`);
  await browser.run(`vskOpenGame({ name: arguments[0], files: arguments[1].map(([path, b64]) =>
      ({ path, data: Uint8Array.from(atob(b64), (c) => c.charCodeAt(0)).buffer })) })`,
    g.name, Object.entries(g.files).map(([f, b]) => [f, b.toString('base64')]));
  const shown = await browser.until("return document.getElementById('message').textContent || null", 60000, 'a message');
  expect(shown.trim() === want, `the page shows "${shown.trim()}", the desktop "${want}"`);
});

await check('a sent game with a file outside its folder is refused', async () => {
  await browser.go(`${base}/vsk_rt.html`);
  await browser.run("vskOpenGame({ name: 'Climb', files: [{ path: 'Music/../../x', data: new ArrayBuffer(1) }] })");
  const shown = await browser.until("return document.getElementById('message').textContent || null", 30000, 'a message');
  expect(shown.includes('outside its folder'), `the page shows "${shown}"`);
});

// A small .zip writer, with the faults the reader must refuse.
function zip(entries, fault = {}) {
  const locals = [], centrals = [];
  let offset = 0;
  for (const e of entries) {
    const name = Buffer.from(e.name);
    const packed = e.method === 8 ? (e.packed || deflateRawSync(e.data)) : e.data;
    const head = Buffer.alloc(30);
    head.writeUInt32LE(0x04034b50, 0);
    head.writeUInt16LE(e.flags || 0, 6);
    head.writeUInt16LE(e.method, 8);
    head.writeUInt32LE(packed.length, 18);
    head.writeUInt32LE(e.data.length, 22);
    head.writeUInt16LE(name.length, 26);
    const dir = Buffer.alloc(46);
    dir.writeUInt32LE(0x02014b50, 0);
    dir.writeUInt16LE(e.flags || 0, 8);
    dir.writeUInt16LE(e.method, 10);
    dir.writeUInt32LE(e.claimPacked || packed.length, 20);
    dir.writeUInt32LE(e.data.length, 24);
    dir.writeUInt16LE(name.length, 28);
    dir.writeUInt32LE(offset, 42);
    locals.push(head, name, packed);
    centrals.push(dir, name);
    offset += 30 + name.length + packed.length;
  }
  const central = Buffer.concat(centrals);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(fault.count ?? entries.length, 10);
  end.writeUInt32LE(central.length, 12);
  end.writeUInt32LE(fault.dirAt ?? offset, 16);
  return Buffer.concat([...locals, central, end]);
}
const ldb = Buffer.from('database bytes');
const zipCases = [
  { what: 'an empty file', bytes: Buffer.alloc(0), says: 'too short' },
  { what: 'no directory', bytes: Buffer.alloc(200, 7), says: 'no directory' },
  { what: 'a directory past the end', bytes: zip([{ name: 'a', method: 0, data: ldb }], { dirAt: 1 << 30 }), says: 'directory is damaged' },
  { what: 'more entries than the directory holds', bytes: zip([{ name: 'a', method: 0, data: ldb }], { count: 5 }), says: 'directory is damaged' },
  { what: 'an unknown packing', bytes: zip([{ name: 'a', method: 12, data: ldb }]), says: 'packed in a way' },
  { what: 'an encrypted entry', bytes: zip([{ name: 'a', method: 0, data: ldb, flags: 1 }]), says: 'encrypted' },
  { what: 'an entry cut short', bytes: zip([{ name: 'a', method: 0, data: ldb, claimPacked: 1 << 20 }]), says: 'cut short' },
  { what: 'damaged deflated data', bytes: zip([{ name: 'a', method: 8, data: ldb, packed: Buffer.alloc(14, 0xff) }]), says: 'is damaged' },
  { what: 'a name outside the folder', bytes: zip([{ name: '../VSK_RT.ldb', method: 0, data: ldb }]), says: 'outside its folder' },
  { what: 'only folders', bytes: zip([{ name: 'Game/', method: 0, data: Buffer.alloc(0) }]), says: 'holds no files' },
];
await check('a damaged .zip is refused with its reason, a whole one opens', async () => {
  await browser.go(`${base}/vsk_rt.html?wait`);
  const read = (bytes) => browser.runAsync(`const done = arguments[arguments.length - 1];
      vskReadZipGame('My Game.zip', Uint8Array.from(atob(arguments[0]), (c) => c.charCodeAt(0)).buffer)
        .then((g) => done({ name: g.name, files: g.files.map((f) => [f.path, new TextDecoder().decode(f.data)]) }),
              (e) => done({ error: String(e.message) }));`, bytes.toString('base64'));
  for (const z of zipCases) {
    const r = await read(z.bytes);
    expect(r.error && r.error.includes(z.says), `${z.what}: ${JSON.stringify(r)}`);
  }
  const good = await read(zip([{ name: 'Lanterns/VSK_RT.ldb', method: 8, data: ldb }, { name: 'Lanterns/Music/a.mid', method: 0, data: Buffer.from('midi') }]));
  expect(good.name === 'Lanterns' && JSON.stringify(good.files) === JSON.stringify([['VSK_RT.ldb', 'database bytes'], ['Music/a.mid', 'midi']]),
    `the whole zip reads as ${JSON.stringify(good)}`);
});

// Measures, as the README's benchmark section reports them.
const rows = [];
function frames(text) {
  return text.trim().split('\n').map((l) => l.split(' ').map(Number)).map(([scene, start, cost, drawn]) => ({ scene, start, cost, drawn }));
}
// The town walk's field frames, as the desktop's benchmark takes them; a
// frame that ran a nested frame loop (a fade, a teleport) waited in real time
// in the page but not in a headless run, so those are left out of both.
function walkCost(list) {
  const field = list.slice(400, 1600).filter((f) => f.scene === 0 && f.cost < 16.7e6).map((f) => f.cost / 1e6);
  field.sort((a, b) => a - b);
  return { mean: field.reduce((a, c) => a + c, 0) / field.length, median: field[field.length >> 1] };
}
await check('measures', async () => {
  // The steady clock of the page counts from the page's navigation.
  for (const build of builds) {
    const starts = [];
    for (let r = 0; r < 3; ++r) {
      await play({ frames: 60, words: ['TestPlay'], frameTimes: true, build });
      const f = frames(await browser.run("return vskFile('/run/frames.txt')")).find((x) => x.scene === 6 && x.drawn);
      starts.push((f.start + f.cost) / 1e6);
    }
    const start = starts.sort((a, b) => a - b)[1];
    rows.push([`page load to the title's first frame (${build}), ms (median of 3)`, start.toFixed(0), '< 2000', start < 2000]);
  }

  const times = join(scratch, 'walk.txt');
  spawnSync(join(native, 'vsk_rt'), ['--headless', '--game', join(native, 'demo'), '--seed', '1', '--input',
    join(root, 'tests/e2e/input/walk.txt'), '--frames', '1600', '--frame-times', times]);
  const desk = walkCost(frames(readFileSync(times, 'utf8')));
  for (const build of builds) {
    await play({ input: 'walk.txt', frames: 1600, frameTimes: true, build });
    const page = walkCost(frames(await browser.run("return vskFile('/run/frames.txt')")));
    const ratio = page.mean / desk.mean;
    rows.push([`town walk (${build}): frame cost, page / native headless, ms (mean; median)`,
      `${page.mean.toFixed(3)} / ${desk.mean.toFixed(3)} = ${ratio.toFixed(1)}x; ${page.median.toFixed(3)} / ${desk.median.toFixed(3)}`,
      '< 3x', ratio < 3]);
  }

  // What a browser loads: the page, the packed files and one of the players.
  for (const build of builds) {
    let gz = 0, br = 0, raw = 0;
    for (const f of ['vsk_rt.html', 'player.html', 'player.js', 'zip.js', `${build}.js`, `${build}.wasm`, 'vsk_rt.data', 'libfluidsynth.js']) {
      const bytes = readFileSync(join(web, f));
      raw += bytes.length;
      gz += gzipSync(bytes, { level: 9 }).length;
      br += brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
    }
    const mb = (n) => (n / 1048576).toFixed(1);
    rows.push([`page files with ${build}, MB: gzip -9 (brotli 11; as stored)`, `${mb(gz)} (${mb(br)}; ${mb(raw)})`, '< 15', gz / 1048576 < 15]);
  }
});
for (const [what, figure, goal, ok] of rows) console.log(`  ${what}: ${figure} (goal ${goal}${ok ? '' : ', missed'})`);
writeFileSync(join(out, 'measures.txt'), rows.map((r) => r.join('\t')).join('\n') + '\n');

await browser.stop();
server.close();
rmSync(scratch, { recursive: true, force: true });
console.log(`web: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
