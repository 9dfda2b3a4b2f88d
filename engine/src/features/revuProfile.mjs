// Revu profiles (.bpx): a zip archive whose tool sets (.btx parts) are read by the tool-set reader and
// turned into a profile of our own shape. Only the tool sets are understood; every other part of the
// archive is named under "notCarried", never guessed at. Answers JSON text: the profile with a "revu"
// report ({file, toolSets, notCarried, notes, skipped}), or {error} when the file cannot be read.
import { importToolSet } from './toolsets.mjs';

const REVU_MAX_ENTRIES = 4096;
const REVU_MAX_PART_BYTES = 32 * 1024 * 1024;
const REVU_MAX_TOTAL_BYTES = 128 * 1024 * 1024;

class RevuProfileError extends Error {}

function revuBytes(data) {
  if (data instanceof Uint8Array) return data;
  const text = String(data ?? '');
  if (typeof Buffer !== 'undefined') return new Uint8Array(Buffer.from(text, 'base64'));
  const binary = atob(text);
  const out = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) out[i] = binary.charCodeAt(i);
  return out;
}

// Raw deflate through the platform's stream, stopped once it passes `limit` bytes.
async function revuInflateRaw(bytes, limit) {
  const reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
  const chunks = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    size += value.length;
    if (size > limit) {
      await reader.cancel();
      throw new RevuProfileError('a part of it is too large');
    }
    chunks.push(value);
  }
  const out = new Uint8Array(size);
  let at = 0;
  for (const c of chunks) { out.set(c, at); at += c.length; }
  return out;
}

// The archive's entries from its central directory: {name, method, size, offset, compressed}.
export function readZipEntries(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let end = -1;
  for (let i = bytes.length - 22; i >= Math.max(0, bytes.length - 65557); i--) {
    if (view.getUint32(i, true) === 0x06054b50) { end = i; break; }
  }
  if (end < 0) throw new RevuProfileError("it isn't a zip archive");
  const count = view.getUint16(end + 10, true);
  let at = view.getUint32(end + 16, true);
  if (count > REVU_MAX_ENTRIES) throw new RevuProfileError('it holds too many parts');
  const entries = [];
  for (let n = 0; n < count; n++) {
    if (at + 46 > bytes.length || view.getUint32(at, true) !== 0x02014b50) {
      throw new RevuProfileError('its list of parts is damaged');
    }
    const method = view.getUint16(at + 10, true);
    const compressed = view.getUint32(at + 20, true);
    const size = view.getUint32(at + 24, true);
    const nameLength = view.getUint16(at + 28, true);
    const extraLength = view.getUint16(at + 30, true);
    const commentLength = view.getUint16(at + 32, true);
    const offset = view.getUint32(at + 42, true);
    if (at + 46 + nameLength > bytes.length) throw new RevuProfileError('its list of parts is damaged');
    const name = new TextDecoder('utf-8').decode(bytes.subarray(at + 46, at + 46 + nameLength));
    entries.push({ name, method, size, offset, compressed });
    at += 46 + nameLength + extraLength + commentLength;
  }
  return entries;
}

async function revuEntryBytes(bytes, entry, limit) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const at = entry.offset;
  if (at + 30 > bytes.length || view.getUint32(at, true) !== 0x04034b50) {
    throw new RevuProfileError(`the part ${entry.name} is damaged`);
  }
  const start = at + 30 + view.getUint16(at + 26, true) + view.getUint16(at + 28, true);
  const end = start + entry.compressed;
  if (end > bytes.length) throw new RevuProfileError(`the part ${entry.name} is damaged`);
  const data = bytes.subarray(start, end);
  if (entry.method === 0) {
    if (data.length > limit) throw new RevuProfileError('a part of it is too large');
    return data;
  }
  if (entry.method === 8) return revuInflateRaw(data, limit);
  throw new RevuProfileError(`the part ${entry.name} is packed in a way this reader doesn't know`);
}

export async function importRevuProfile(data, name) {
  const file = String(name ?? '');
  try {
    const bytes = revuBytes(data);
    const entries = readZipEntries(bytes);
    const tools = [];
    const toolSets = [];
    const notCarried = [];
    const notes = [];
    const skipped = [];
    let left = REVU_MAX_TOTAL_BYTES;
    for (const entry of entries) {
      if (entry.name.endsWith('/')) continue;
      if (!/\.btx$/i.test(entry.name)) {
        notCarried.push(entry.name);
        continue;
      }
      const part = await revuEntryBytes(bytes, entry, Math.min(REVU_MAX_PART_BYTES, left));
      left -= part.length;
      const base = entry.name.split('/').pop();
      const set = JSON.parse(await importToolSet(new TextDecoder('utf-8').decode(part), base));
      if (set.error) {
        notes.push(`${entry.name}: ${set.error}`);
        continue;
      }
      toolSets.push({ name: set.name });
      tools.push(...set.tools);
      for (const s of set.skipped || []) skipped.push({ name: String(s?.name ?? ''), reason: String(s?.reason ?? '') });
    }
    const profileName = file.replace(/\.bpx$/i, '');
    return JSON.stringify({
      format: 'quova-profile',
      version: 1,
      name: profileName,
      toolChest: { format: 'quova-tools', version: 1, tools },
      revu: { file, toolSets, notCarried, notes, skipped },
    });
  } catch (e) {
    const why = e instanceof RevuProfileError ? e.message : 'it could not be read';
    return JSON.stringify({ error: `“${file}” isn't a Revu profile that can be read: ${why}.` });
  }
}

export function install() {
  return { calls: { importRevuProfile: (data, name) => importRevuProfile(data, name) }, messages: [] };
}
