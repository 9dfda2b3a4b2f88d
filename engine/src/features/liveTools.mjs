// The tools a sync project shares, as its own live document keeps them: the "shared" map's "tools" entry,
// {tools, pseq, by, at}. Every member writes it and every member reads it, so what arrives is outside
// input: a tool that is no plain object, holds what JSON can't carry, or is larger than a tool can be is
// dropped alone (with a line on the console); the others stay.

export const LIVE_TOOL_MAX_BYTES = 256 * 1024;
export const LIVE_TOOLS_MAX = 500;

const text = (v) => (typeof v === 'string' ? v : null);

// The entry's JSON text when it may be kept, else null.
function toolText(value) {
  if (!value || typeof value !== 'object' || Array.isArray(value)) return null;
  let json;
  try { json = JSON.stringify(value); } catch { return null; }
  if (typeof json !== 'string' || json.length > LIVE_TOOL_MAX_BYTES) return null;
  for (const key of ['name', 'set', 'type']) if (key in value && typeof value[key] !== 'string') return null;
  return json;
}

// The project's tools as kept in the shared map (outside input), checked: { tools, pseq, by, at, dropped }
// or null when the project keeps none.
export function liveToolsKept(kept, log = (line) => console.warn(line)) {
  if (!kept || typeof kept !== 'object' || !Array.isArray(kept.tools)) return null;
  const tools = [];
  let dropped = 0;
  for (const tool of kept.tools) {
    const json = tools.length < LIVE_TOOLS_MAX ? toolText(tool) : null;
    if (json === null) { dropped += 1; continue; }
    tools.push(JSON.parse(json));
  }
  if (dropped) log(`[sync] dropped ${dropped} project tool${dropped === 1 ? '' : 's'} that could not be taken`);
  return {
    tools,
    pseq: Number.isInteger(kept.pseq) ? kept.pseq : 0,
    by: text(kept.by) ?? '',
    at: text(kept.at) ?? '',
    dropped,
  };
}

const sameTool = (a, b) => (text(a.name) ?? '') === (text(b.name) ?? '') && (text(a.set) ?? null) === (text(b.set) ?? null);

// The tools after sharing `entries`: a tool with the same name and set is replaced, the others added at
// the end. Throws when an entry is none a project can keep.
export function liveToolsShared(tools, entries) {
  if (!Array.isArray(entries) || !entries.length) throw new Error('Sharing needs at least one tool.');
  const out = [...tools];
  for (const entry of entries) {
    const json = toolText(entry);
    if (json === null) throw new Error('A tool to share is not one a project can keep.');
    const tool = JSON.parse(json);
    const at = out.findIndex((t) => sameTool(t, tool));
    if (at >= 0) out[at] = tool;
    else out.push(tool);
  }
  if (out.length > LIVE_TOOLS_MAX) throw new Error(`A project keeps at most ${LIVE_TOOLS_MAX} tools.`);
  return out;
}

// The tools after removing by `keys`: each key a {name, set} (set null: a tool without a set) or an index
// into the list as it was.
export function liveToolsRemoved(tools, keys) {
  if (!Array.isArray(keys)) throw new Error('Removing needs a list of the tools to remove.');
  const indexes = new Set(keys.filter((k) => Number.isInteger(k) && k >= 0 && k < tools.length));
  const named = keys.filter((k) => k && typeof k === 'object' && !Array.isArray(k));
  return tools.filter((tool, i) => !indexes.has(i) && !named.some((k) => sameTool(tool, { name: k.name, set: k.set ?? undefined })));
}
