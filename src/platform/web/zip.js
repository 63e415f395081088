// Reads a game folder out of a .zip file: stored and deflated entries, found
// through the central directory. Anything malformed ends in an Error that
// says what is wrong; nothing is read outside the file's bytes.
(function () {
  'use strict';
  function fail(why) { throw new Error('This .zip cannot be opened: ' + why + '.'); }

  async function inflate(bytes) {
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }

  // Names are joined with "/" and may not climb out of the game's folder.
  function cleanPath(name) {
    const parts = name.replace(/\\/g, '/').split('/').filter((p) => p !== '' && p !== '.');
    if (parts.some((p) => p === '..')) fail('an entry lies outside its folder (' + name + ')');
    return parts.join('/');
  }

  // Names are UTF-8 when flagged so; unflagged ones are most often from the
  // editor's own systems, in Shift_JIS, unless they read as UTF-8.
  function entryName(raw, flags) {
    if (flags & 0x800) return new TextDecoder('utf-8').decode(raw);
    try { return new TextDecoder('utf-8', { fatal: true }).decode(raw); } catch { return new TextDecoder('shift_jis').decode(raw); }
  }

  window.vskReadZipGame = async function (fileName, buffer) {
    const data = new Uint8Array(buffer);
    const view = new DataView(buffer);
    if (data.length < 22) fail('it is too short');
    // The end record sits in the last 22 + 65535 bytes.
    let end = -1;
    for (let i = data.length - 22; i >= Math.max(0, data.length - 22 - 65535); --i) {
      if (view.getUint32(i, true) === 0x06054b50) { end = i; break; }
    }
    if (end < 0) fail('it has no directory');
    const count = view.getUint16(end + 10, true);
    let at = view.getUint32(end + 16, true);
    const entries = [];
    for (let n = 0; n < count; ++n) {
      if (at + 46 > data.length || view.getUint32(at, true) !== 0x02014b50) fail('its directory is damaged');
      const method = view.getUint16(at + 10, true);
      const flags = view.getUint16(at + 8, true);
      const packed = view.getUint32(at + 20, true);
      const size = view.getUint32(at + 24, true);
      const nameLen = view.getUint16(at + 28, true);
      const extraLen = view.getUint16(at + 30, true);
      const commentLen = view.getUint16(at + 32, true);
      const local = view.getUint32(at + 42, true);
      if (at + 46 + nameLen > data.length) fail('its directory is damaged');
      const raw = data.subarray(at + 46, at + 46 + nameLen);
      const name = entryName(raw, flags);
      at += 46 + nameLen + extraLen + commentLen;
      if (name.endsWith('/')) continue;
      if (flags & 1) fail('it is encrypted');
      if (method !== 0 && method !== 8) fail('an entry is packed in a way it does not know (' + name + ')');
      if (local + 30 > data.length || view.getUint32(local, true) !== 0x04034b50) fail('an entry is damaged (' + name + ')');
      const start = local + 30 + view.getUint16(local + 26, true) + view.getUint16(local + 28, true);
      if (start + packed > data.length) fail('an entry is cut short (' + name + ')');
      entries.push({ name: cleanPath(name), method, size, bytes: data.subarray(start, start + packed) });
    }
    if (!entries.length) fail('it holds no files');
    // A zip of a folder holds it as one top folder: that folder is the game.
    const tops = new Set(entries.map((e) => (e.name.includes('/') ? e.name.split('/')[0] : '')));
    const strip = tops.size === 1 && !tops.has('') ? [...tops][0] + '/' : '';
    const files = [];
    for (const e of entries) {
      let bytes = e.bytes;
      if (e.method === 8) {
        try { bytes = await inflate(bytes); } catch { fail('an entry is damaged (' + e.name + ')'); }
      }
      if (bytes.length !== e.size) fail('an entry is damaged (' + e.name + ')');
      files.push({ path: e.name.slice(strip.length), data: bytes.slice().buffer });
    }
    const name = strip ? strip.slice(0, -1) : fileName.replace(/\.zip$/i, '') || 'game';
    return { name: cleanPath(name).replace(/\//g, '_') || 'game', files };
  };
})();
