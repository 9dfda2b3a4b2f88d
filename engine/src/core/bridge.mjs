// Messages to the native side go through the "quova" script-message handler.
export function post(message) {
  const handler = globalThis.window?.webkit?.messageHandlers?.quova;
  if (handler) handler.postMessage(message);
  else if (globalThis.__quovaPosted) globalThis.__quovaPosted.push(message);
}

// A plain message for an error, so the native side can show it.
export function messageOf(error) {
  if (!error) return 'Unknown error';
  if (typeof error === 'string') return error;
  return error.message || String(error);
}

// A JSON object (not an array, not null), as the shell sends options and records.
export const isObject = (v) => !!v && typeof v === 'object' && !Array.isArray(v);
