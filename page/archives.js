"use strict";
// Archives the page reads and writes: drive C as a .zip and back.
const Archives = (() => {
  const crcTable = new Uint32Array(256).map((_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  function crc32(bytes) {
    let c = 0xFFFFFFFF;
    for (let i = 0; i < bytes.length; i++) c = crcTable[(c ^ bytes[i]) & 0xFF] ^ (c >>> 8);
    return (c ^ 0xFFFFFFFF) >>> 0;
  }
  function zipOf(entries) {
    const parts = [], central = [];
    let offset = 0;
    const encoder = new TextEncoder();
    for (const e of entries) {
      const name = encoder.encode(e.path);
      const data = e.data || new Uint8Array(0);
      const crc = crc32(data);
      const local = new DataView(new ArrayBuffer(30));
      local.setUint32(0, 0x04034b50, true); local.setUint16(4, 10, true);
      local.setUint16(6, 0x800, true);      // names in UTF-8 (Ä, É: a DOS name's letters)
      local.setUint16(12, 0x21, true);      // 1980-01-01: every download of one disk is alike
      local.setUint32(14, crc, true); local.setUint32(18, data.length, true);
      local.setUint32(22, data.length, true); local.setUint16(26, name.length, true);
      const dir = new DataView(new ArrayBuffer(46));
      dir.setUint32(0, 0x02014b50, true); dir.setUint16(4, 20, true); dir.setUint16(6, 10, true);
      dir.setUint16(8, 0x800, true);
      dir.setUint16(14, 0x21, true); dir.setUint32(16, crc, true);
      dir.setUint32(20, data.length, true); dir.setUint32(24, data.length, true);
      dir.setUint16(28, name.length, true);
      dir.setUint32(38, e.data === null ? 0x10 : 0x20, true); dir.setUint32(42, offset, true);
      parts.push(local, name, data);
      central.push(dir, name);
      offset += 30 + name.length + data.length;
    }
    const size = central.reduce((n, p) => n + p.byteLength, 0);
    const end = new DataView(new ArrayBuffer(22));
    end.setUint32(0, 0x06054b50, true); end.setUint16(8, entries.length, true);
    end.setUint16(10, entries.length, true); end.setUint32(12, size, true);
    end.setUint32(16, offset, true);
    return new Blob([...parts, ...central, end], { type: "application/zip" });
  }
  async function entriesOfZip(buffer) {
    const view = new DataView(buffer);
    let end = buffer.byteLength - 22;
    while (end >= 0 && view.getUint32(end, true) !== 0x06054b50) end--;
    if (end < 0) throw new Error("not a .zip file");
    const count = view.getUint16(end + 10, true);
    let at = view.getUint32(end + 16, true);
    const decoder = new TextDecoder();
    const entries = [];
    for (let i = 0; i < count; i++) {
      if (view.getUint32(at, true) !== 0x02014b50) throw new Error("damaged .zip directory");
      const method = view.getUint16(at + 10, true);
      const packed = view.getUint32(at + 20, true);
      const nameLength = view.getUint16(at + 28, true);
      const extra = view.getUint16(at + 30, true), comment = view.getUint16(at + 32, true);
      const local = view.getUint32(at + 42, true);
      // Some makers of .zip files write DOS's separator.
      const name = decoder.decode(new Uint8Array(buffer, at + 46, nameLength)).replace(/\\/g, "/");
      at += 46 + nameLength + extra + comment;
      if (name.endsWith("/")) { entries.push({ path: name.slice(0, -1), data: null }); continue; }
      const start = local + 30 + view.getUint16(local + 26, true) + view.getUint16(local + 28, true);
      const raw = new Uint8Array(buffer, start, packed);
      let data;
      if (method === 0) data = raw.slice();
      else if (method === 8) {
        const stream = new Blob([raw]).stream().pipeThrough(new DecompressionStream("deflate-raw"));
        data = new Uint8Array(await new Response(stream).arrayBuffer());
      } else throw new Error(name + ": packed in a way this page cannot read");
      entries.push({ path: name, data });
    }
    return entries;
  }
  function sortedForZip(entries) {
    return entries.map((e) => ({ path: e.data === null ? e.path.replace(/\/$/, "") + "/" : e.path,
                                 data: e.data }))
                  .sort((a, b) => (a.path < b.path ? -1 : a.path > b.path ? 1 : 0));
  }

  return { zipOf, entriesOfZip, sortedForZip };
})();
