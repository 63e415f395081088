// Runs the player in this page. The address's query gives its arguments
// (the desktop's: frames, seed, input, shot, word), the game is the demo
// packed with the page or the files the enclosing page sends, and saves and
// settings live under /persist, which the browser's storage keeps.
(function () {
  'use strict';
  const query = new URLSearchParams(location.search);
  const canvas = document.getElementById('canvas');
  const messageBox = document.getElementById('message');
  const status = (window.vskStatus = { exited: null, synced: 0, stderr: [], message: '' });

  function show(text) {
    status.message = text;
    messageBox.textContent = text;
    if (parent !== window) parent.postMessage({ kind: 'message', text: text }, '*');
  }

  // The board at the largest whole multiple that fits the page (a smaller
  // page shrinks it), always with square pixels.
  function fit() {
    const w = canvas.width || 640, h = canvas.height || 480;
    let scale = Math.min(innerWidth / w, innerHeight / h);
    if (scale >= 1) scale = Math.floor(scale);
    canvas.style.setProperty('width', Math.round(w * scale) + 'px', 'important');
    canvas.style.setProperty('height', Math.round(h * scale) + 'px', 'important');
  }
  addEventListener('resize', fit);
  new MutationObserver(fit).observe(canvas, { attributes: true, attributeFilter: ['width', 'height'] });

  // Numbers only: a link cannot make the player write anywhere but /run.
  const number = (v) => /^[0-9]{1,9}$/.test(v);

  function playerArguments(game) {
    const a = [];
    if (game) a.push('--game', game);
    for (const key of ['frames', 'seed']) if (number(query.get(key))) a.push('--' + key, query.get(key));
    if (query.has('input')) a.push('--input', '/run/input.txt');
    if (query.has('frametimes')) a.push('--frame-times', '/run/frames.txt');
    for (const f of query.getAll('shot').filter(number)) a.push('--screenshot', f + ':/run/shot' + f + '.png');
    const words = query.getAll('word');
    // As on the desktop's ./play: no editor words, a window.
    return words.length ? a.concat(words) : a.concat(['--window']);
  }

  function keepWrittenFiles(player) {
    player.FS.syncfs(false, (err) => {
      if (err) console.error('vsk_rt: the saves could not be kept', err);
      else status.synced++;
    });
  }

  // A browser that can suspend WebAssembly where it waits runs the player
  // built for that; the others run the one rewritten to unwind its stack,
  // which is slower (suspend=asyncify asks for it anyway).
  const build = typeof WebAssembly.Suspending === 'function' && typeof WebAssembly.promising === 'function' &&
    query.get('suspend') !== 'asyncify' ? 'vsk_rt_jspi' : 'vsk_rt';
  status.build = build;
  const playerLoaded = new Promise((loaded, failed) => {
    const script = document.createElement('script');
    script.src = build + '.js';
    script.onload = loaded;
    script.onerror = () => failed(new Error('vsk_rt: ' + script.src + ' could not be loaded'));
    document.body.appendChild(script);
  });

  // A sent game's folder and file names stay inside its folder.
  function safeName(name) {
    const parts = String(name).split('/').filter((p) => p !== '' && p !== '.');
    if (!parts.length || parts.includes('..')) throw new Error('vsk_rt: the game holds a file outside its folder: ' + name);
    return parts.join('/');
  }

  async function start(game) {
    await window.vskFluidReady;
    try {
      await playerLoaded;
    } catch (err) {
      show(err.message);
      return;
    }
    // An input script comes from the page's own site only.
    let input = null;
    if (query.has('input')) {
      const url = new URL(query.get('input'), location.href);
      if (url.origin !== location.origin) return show('vsk_rt: the input script must come from this site');
      input = await (await fetch(url)).arrayBuffer();
    }
    let folder = '/demo', files = [];
    try {
      if (game) {
        folder = '/games/' + safeName(game.name).replace(/\//g, '_');
        files = game.files.map((f) => ({ path: safeName(f.path), data: f.data }));
      }
    } catch (err) {
      show(err.message);
      return;
    }
    const args = playerArguments(game ? folder : null);
    let player = null;
    const config = {
      arguments: args,
      // Both players pack the same files; only their code differs.
      locateFile: (path, dir) => dir + (path === 'vsk_rt.wasm' ? build + '.wasm' : path),
      canvas: canvas,
      print: (line) => console.log(line),
      printErr: (line) => { status.stderr.push(line); console.warn(line); },
      showMessageBox: (caption, text) => show(text),
      keepWrittenFiles: () => keepWrittenFiles(player),
      preRun: [(M) => {
        const FS = M.FS;
        FS.mkdir('/run');
        if (input) FS.writeFile('/run/input.txt', new Uint8Array(input));
        if (game) {
          FS.mkdirTree(folder);
          for (const f of files) {
            const at = folder + '/' + f.path;
            FS.mkdirTree(at.substring(0, at.lastIndexOf('/')));
            FS.writeFile(at, new Uint8Array(f.data));
          }
        }
        // SDL's hints may be tried from the address (sdl=RENDER_DRIVER=software).
        for (const hint of query.getAll('sdl')) {
          const eq = hint.indexOf('=');
          if (/^[A-Z0-9_]+$/.test(hint.slice(0, eq))) M.ENV['SDL_' + hint.slice(0, eq)] = hint.slice(eq + 1);
        }
        // The page is the display: SDL's browser driver, named as a user would.
        M.ENV.SDL_VIDEODRIVER = 'emscripten';
        M.ENV.XDG_DOCUMENTS_DIR = '/persist/saves';
        M.ENV.XDG_DATA_HOME = '/persist/data';
        M.ENV.VSK_RT_CONFIG_DIR = '/persist/config';
        FS.mkdir('/persist');
        FS.mount(M.IDBFS, {}, '/persist');
        M.addRunDependency('persist');
        FS.syncfs(true, (err) => {
          if (err) console.error('vsk_rt: the browser storage could not be read', err);
          for (const d of ['/persist/saves', '/persist/config', '/persist/data'])
            if (!FS.analyzePath(d).exists) FS.mkdir(d);
          M.removeRunDependency('persist');
        });
      }],
      onRuntimeInitialized: () => {
        // The game folder is the page's own: saves go to the browser storage.
        if (player.FS.analyzePath(folder).exists) player.FS.chmod(folder, 0o555);
      },
      onExit: (code) => {
        keepWrittenFiles(player);
        status.exited = code;
        // What the desktop prints when it gives up: the message and where.
        if (code !== 0) show(status.stderr.join('\n'));
      },
      onAbort: (what) => {
        status.exited = -1;
        show('vsk_rt stopped: ' + what);
      },
    };
    player = window.vskPlayer = config;
    await createVskPlayer(config);
  }

  window.vskShot = (frame) => {
    const bytes = window.vskPlayer.FS.readFile('/run/shot' + frame + '.png');
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  };
  window.vskFile = (path) => new TextDecoder().decode(window.vskPlayer.FS.readFile(path));

  addEventListener('message', (e) => {
    if (e.source === parent && e.data && e.data.kind === 'play') start(e.data.game);
  });
  if (query.has('wait')) parent.postMessage({ kind: 'ready' }, '*');
  else start(null);
})();
