"use strict";
// The archives the page reads, with one library (fflate, bundled into the page): a .zip (zip64
// too) or a .gz, for drive C or for a floppy set; and drive C written as a .zip. Whatever is
// unpacked is bounded by what the archive declares before anything is unpacked, and every file
// is checked against its declared CRC, so no archive can fill the tab's memory or slip in a file
// cut short.
const Archives = (() => {
  const MiB = 1024 * 1024;
  // A floppy set is a few MB (forty 1.44 MB disks are 56 MiB), and 65,536 entries are twenty
  // 1.44 MB disks full of one-cluster files: the host's own bounds for an archive of disks.
  const kFloppySet = { bytes: 64 * MiB, entries: 65536, what: "a floppy set" };
  // Drive C lives in the tab's memory while it runs and in IndexedDB beside it: 512 MiB is far
  // beyond any game of the DOS years and within what a tab holds twice; 131,072 entries hold
  // the zip64 archives of 100,000 small files that tools make of a folder.
  const kDriveC = { bytes: 512 * MiB, entries: 131072, what: "drive C" };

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

  function sizeInWords(bytes) {
    if (bytes < 1024) return bytes + " bytes";
    const units = ["KB", "MB", "GB", "TB"];
    let value = bytes / 1024, unit = 0;
    while (value >= 1024 && unit + 1 < units.length) { value /= 1024; unit++; }
    return value.toFixed(1) + " " + units[unit] + " (" + bytes + " bytes)";
  }
  const tooMuch = (limits, what) =>
    new Error(what + ", more than " + limits.what + " may hold (" + sizeInWords(limits.bytes) +
              " and " + limits.entries + " entries): nothing unpacked");

  // An archive's path as a relative '/'-separated path, or an Error naming an entry that would
  // lead outside the archive, in the words the machine uses for a picked path. Some makers of
  // .zip files write DOS's separator.
  function safePath(name) {
    const path = name.replace(/\\/g, "/").replace(/\/$/, "");
    if (path.startsWith("/")) throw new Error(path + " is an absolute path");
    if (/^[A-Za-z]:/.test(path)) throw new Error(path + " names a drive");
    if (path.split("/").some((p) => p === "" || p === "." || p === "..")) {
      throw new Error(path + " leads outside its folder");
    }
    return path;
  }

  // The CRC that the central directory declares for each entry, in its order (fflate unpacks in
  // the same order but does not check them).
  function declaredCrcs(bytes) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    let end = bytes.length - 22;
    while (end >= 0 && view.getUint32(end, true) !== 0x06054b50) end--;
    if (end < 0) throw new Error("not a .zip file");
    let count = view.getUint16(end + 10, true), at = view.getUint32(end + 16, true);
    if (end >= 20 && view.getUint32(end - 20, true) === 0x07064b50) {
      const zip64 = Number(view.getBigUint64(end - 12, true));
      if (zip64 + 56 <= bytes.length && view.getUint32(zip64, true) === 0x06064b50) {
        count = Number(view.getBigUint64(zip64 + 32, true));
        at = Number(view.getBigUint64(zip64 + 48, true));
      }
    }
    const crcs = [];
    for (let i = 0; i < count; i++) {
      if (at + 46 > bytes.length || view.getUint32(at, true) !== 0x02014b50) {
        throw new Error("its directory is damaged");
      }
      crcs.push(view.getUint32(at + 16, true));
      at += 46 + view.getUint16(at + 28, true) + view.getUint16(at + 30, true) +
            view.getUint16(at + 32, true);
    }
    return crcs;
  }

  // The entries ({path, data}, a folder's data null) of the .zip in `bytes`.
  function entriesOfZip(bytes, limits) {
    const crcs = declaredCrcs(bytes);
    if (crcs.length > limits.entries) throw tooMuch(limits, crcs.length + " entries");
    // First what the directory declares, unpacking nothing; then the files.
    let declared = 0;
    const seen = new Set();
    fflate.unzipSync(bytes, {
      filter(file) {
        const path = safePath(file.name);
        if (seen.has(path)) throw new Error(path + " is in the archive twice");
        seen.add(path);
        if (((file.attrs >>> 16) & 0xF000) === 0xA000) throw new Error(path + " is a link");
        if (file.compression !== 0 && file.compression !== 8) {
          throw new Error(path + ": packed in a way this page cannot read");
        }
        declared += file.originalSize;
        if (declared > limits.bytes) throw tooMuch(limits, "it unpacks to " + sizeInWords(declared));
        return false;
      },
    });
    const order = [];
    const files = fflate.unzipSync(bytes, {
      filter(file) { order.push([file.name, file.originalSize]); return true; },
    });
    return order.map(([name, size], i) => {
      const path = safePath(name), folder = /[\\/]$/.test(name);
      const data = files[name];
      if (!folder && (data.length !== size || crc32(data) !== crcs[i])) {
        throw new Error(path + " is damaged (its CRC is not the one the archive declares)");
      }
      return { path, data: folder ? null : data };
    });
  }

  // The one file of the .gz in `bytes`, named as `name` without its last extension.
  function entriesOfGzip(bytes, name, limits) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    if (bytes.length < 18) throw new Error("a gzip-compressed file cut short");
    const crc = view.getUint32(bytes.length - 8, true), size = view.getUint32(bytes.length - 4, true);
    if (size > limits.bytes) throw tooMuch(limits, "it unpacks to " + sizeInWords(size));
    // One byte more than declared: data that runs longer shows as a wrong CRC, not as a cut.
    const data = fflate.gunzipSync(bytes, { out: new Uint8Array(size + 1) });
    if (data.length !== size || crc32(data) !== crc) {
      throw new Error("damaged (it does not unpack to the size and CRC it declares)");
    }
    if (data.length > 262 && String.fromCharCode(...data.subarray(257, 262)) === "ustar") {
      throw new Error("a tar archive, which the page cannot open; unpack it and pick the images");
    }
    return [{ path: safePath(name.replace(/\.(gz|z)$/i, "") || name), data }];
  }

  // The entries of the archive `file` (a File), of the kind its first bytes name ("zip" or
  // "gzip"); an Error whose message says why not, without the file's name. A file larger than
  // all it may unpack to is refused before it is read.
  async function entriesOf(file, kind, limits) {
    // A stored .zip is a little larger than what it holds: its headers.
    const slack = 1 * MiB + 128 * limits.entries;
    if (file.size > limits.bytes + slack) throw tooMuch(limits, "it is " + sizeInWords(file.size));
    const bytes = new Uint8Array(await file.arrayBuffer());
    try {
      return kind === "gzip" ? entriesOfGzip(bytes, file.name, limits) : entriesOfZip(bytes, limits);
    } catch (e) {
      // fflate's own errors ("invalid zip data") say the archive is damaged.
      if (e instanceof Error && !/^\d+$/.test(String(e.code))) throw e;
      throw new Error("a damaged archive (" + e.message + ")");
    }
  }

  // Drive C as a .zip: stored, in the order given, dated 1980-01-01 so that every download of
  // one disk is alike; a folder's path ends in "/".
  function zipOf(entries) {
    const mtime = new Date(1980, 0, 1);
    const tree = {};
    for (const e of entries) {
      tree[e.path] = [e.data || new Uint8Array(0),
                      { level: 0, mtime, attrs: e.data === null ? 0x10 : 0x20 }];
    }
    return new Blob([fflate.zipSync(tree)], { type: "application/zip" });
  }
  function sortedForZip(entries) {
    return entries.map((e) => ({ path: e.data === null ? e.path.replace(/\/$/, "") + "/" : e.path,
                                 data: e.data }))
                  .sort((a, b) => (a.path < b.path ? -1 : a.path > b.path ? 1 : 0));
  }

  return { kFloppySet, kDriveC, entriesOf, zipOf, sortedForZip, sizeInWords };
})();
