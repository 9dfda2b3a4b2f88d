// The formulas of custom columns: numbers, the markup's measurements (length, area, volume, count),
// other columns as [Name], + - * / and parentheses, comparisons, round(x, n), if(cond, a, b),
// min(a, b, …), max(a, b, …) and abs(x).
// A formula is read by a small parser of its own; nothing of it is ever run as script.

const TOKEN = /\s*(?:(\d+(?:\.\d*)?(?:[eE][-+]?\d+)?|\.\d+(?:[eE][-+]?\d+)?)|\[([^\]]*)\]|([A-Za-z_][A-Za-z0-9_]*)|(<=|>=|==|!=|<>|[-+*/(),<>=−×÷]))/y;

function tokens(text) {
  const out = [];
  TOKEN.lastIndex = 0;
  let at = 0;
  while (at < text.length) {
    if (/^\s*$/.test(text.slice(at))) break;
    TOKEN.lastIndex = at;
    const m = TOKEN.exec(text);
    if (!m) throw new Error(`The formula can't be read at "${text.slice(at).trim().slice(0, 12)}".`);
    at = TOKEN.lastIndex;
    if (m[1] !== undefined) out.push({ kind: 'number', value: Number(m[1]) });
    else if (m[2] !== undefined) out.push({ kind: 'column', name: m[2].trim() });
    else if (m[3] !== undefined) out.push({ kind: 'name', name: m[3].toLowerCase() });
    else out.push({ kind: 'op', op: { '−': '-', '×': '*', '÷': '/', '==': '=', '<>': '!=' }[m[4]] || m[4] });
  }
  return out;
}

// The value of `formula` for a markup: `lookup(name)` answers the value of a measurement name or of a
// column [Name] (a number), or throws. Throws when the formula is not one it can read.
export function evaluate(formula, lookup) {
  const list = tokens(String(formula ?? ''));
  let i = 0;
  const peek = () => list[i];
  const isOp = (op) => peek()?.kind === 'op' && peek().op === op;
  const expect = (op) => {
    if (!isOp(op)) throw new Error(`The formula needs "${op}".`);
    i++;
  };
  function primary() {
    const t = list[i++];
    if (!t) throw new Error('The formula ends too soon.');
    if (t.kind === 'number') return t.value;
    if (t.kind === 'column') return lookup(`[${t.name}]`);
    if (t.kind === 'op' && t.op === '(') {
      const v = comparison();
      expect(')');
      return v;
    }
    if (t.kind === 'op' && (t.op === '-' || t.op === '+')) return t.op === '-' ? -primary() : primary();
    if (t.kind === 'name') {
      if (['round', 'if', 'min', 'max', 'abs'].includes(t.name)) {
        expect('(');
        const args = [comparison()];
        while (isOp(',')) { i++; args.push(comparison()); }
        expect(')');
        if (t.name === 'round') {
          const n = args.length > 1 ? Math.max(0, Math.min(10, Math.round(args[1]))) : 0;
          return Math.round(args[0] * 10 ** n) / 10 ** n;
        }
        if (t.name === 'min') return Math.min(...args);
        if (t.name === 'max') return Math.max(...args);
        if (t.name === 'abs') {
          if (args.length !== 1) throw new Error('abs takes one value: abs(x).');
          return Math.abs(args[0]);
        }
        if (args.length !== 3) throw new Error('if needs three parts: if(condition, then, else).');
        return args[0] ? args[1] : args[2];
      }
      return lookup(t.name);
    }
    throw new Error('The formula can\'t be read.');
  }
  function term() {
    let v = primary();
    while (isOp('*') || isOp('/')) {
      const op = list[i++].op;
      const r = primary();
      v = op === '*' ? v * r : v / r;
    }
    return v;
  }
  function sum() {
    let v = term();
    while (isOp('+') || isOp('-')) {
      const op = list[i++].op;
      const r = term();
      v = op === '+' ? v + r : v - r;
    }
    return v;
  }
  function comparison() {
    const v = sum();
    for (const op of ['<=', '>=', '<', '>', '=', '!=']) {
      if (isOp(op)) {
        i++;
        const r = sum();
        return Number({ '<=': v <= r, '>=': v >= r, '<': v < r, '>': v > r, '=': v === r, '!=': v !== r }[op]);
      }
    }
    return v;
  }
  const value = comparison();
  if (i !== list.length) throw new Error('The formula has more after its end.');
  if (!Number.isFinite(value)) throw new Error('The formula has no value (a division by zero?).');
  return value;
}
