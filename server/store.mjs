// The sync server's data folder: one SQLite database, "server.db", of the server's name, projects, invite
// codes, members, documents with their issues, and inserted sheets; a folder of issued PDFs per project.
// The server and the admin tool open the same database (WAL, every change one transaction), so neither
// loses the other's writes. Access tokens and invite codes are kept only as their SHA-256 digests.
// A data folder of an older server, whose records were in "server.json", is taken over at the first open
// and that file is left beside as it was.
import { createHash, randomBytes, randomUUID } from 'node:crypto';
import {
  appendFileSync, closeSync, existsSync, fsyncSync, mkdirSync, openSync, readFileSync, readdirSync, renameSync, rmSync, writeSync,
} from 'node:fs';
import { join } from 'node:path';
import Database from 'better-sqlite3';

export const PROTOCOL = 1;

// A drawing's path as the project knows it, whatever the spelling a member gave: Unicode composed,
// blanks at either end gone, "\" as "/", no empty folder and no leading "/", any case alike. Uploads,
// issues and live documents all compare paths in this form; a path that is blank in it names nothing.
export function livePath(path) {
  return String(path ?? '').normalize('NFC').trim().replace(/\\/g, '/').split('/').filter(Boolean).join('/').toLowerCase();
}

// An insert's identifier as a drawing names it: letters, digits, "_" and "-", at most 100.
export const INSERT_ID = /^[A-Za-z0-9_-]{1,100}$/;

export const digest = (text) => createHash('sha256').update(String(text), 'utf8').digest('hex');

// A code of three groups of four upper-case letters and digits ("7KQ2-M9XD-4RTP"), without the look-alikes.
export function newInviteCode() {
  const alphabet = 'ABCDEFGHJKLMNPQRSTUVWXYZ23456789';
  const bytes = randomBytes(12);
  const chars = [...bytes].map((b) => alphabet[b % alphabet.length]);
  return [0, 4, 8].map((i) => chars.slice(i, i + 4).join('')).join('-');
}

export function newToken() {
  return randomBytes(32).toString('base64url');
}

const DEFAULT_NAME = 'Quova sync server';

const SCHEMA = `
  CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
  CREATE TABLE IF NOT EXISTS projects (seq INTEGER PRIMARY KEY, id TEXT NOT NULL UNIQUE, name TEXT NOT NULL UNIQUE);
  CREATE TABLE IF NOT EXISTS invites (code TEXT PRIMARY KEY, project TEXT NOT NULL REFERENCES projects(id),
    read_only INTEGER NOT NULL, used INTEGER NOT NULL DEFAULT 0);
  CREATE TABLE IF NOT EXISTS members (id INTEGER PRIMARY KEY, token TEXT NOT NULL UNIQUE, name TEXT NOT NULL,
    email TEXT NOT NULL, revoked INTEGER NOT NULL DEFAULT 0);
  CREATE INDEX IF NOT EXISTS members_by_name ON members(name);
  CREATE TABLE IF NOT EXISTS access (seq INTEGER PRIMARY KEY, member INTEGER NOT NULL REFERENCES members(id),
    project TEXT NOT NULL REFERENCES projects(id), read_only INTEGER NOT NULL, UNIQUE (member, project));
  CREATE TABLE IF NOT EXISTS documents (seq INTEGER PRIMARY KEY, id TEXT NOT NULL UNIQUE, project TEXT NOT NULL REFERENCES projects(id),
    path TEXT NOT NULL, key TEXT NOT NULL, rev INTEGER NOT NULL, UNIQUE (project, key));
  CREATE TABLE IF NOT EXISTS issues (document TEXT NOT NULL REFERENCES documents(id), rev INTEGER NOT NULL,
    file TEXT NOT NULL, size INTEGER NOT NULL, by TEXT NOT NULL, at TEXT NOT NULL, PRIMARY KEY (document, rev));
  CREATE TABLE IF NOT EXISTS inserts (project TEXT NOT NULL REFERENCES projects(id), folder TEXT NOT NULL, id TEXT NOT NULL,
    size INTEGER NOT NULL, PRIMARY KEY (project, folder, id));
`;

// Writes `bytes` to `file` by way of a temporary name in the same folder: written, synced, then renamed
// into place, and the folder synced, so that the file is either whole under its name or not there.
// `place(temp)` does the renaming (inside a transaction where the name depends on it).
export const TEMP_SUFFIX = '.quova-tmp';

function writeSynced(dir, bytes) {
  mkdirSync(dir, { recursive: true });
  const temp = join(dir, `.${randomUUID()}${TEMP_SUFFIX}`);
  const fd = openSync(temp, 'w');
  try {
    for (let at = 0; at < bytes.length;) at += writeSync(fd, bytes, at, bytes.length - at);
    fsyncSync(fd);
  } finally {
    closeSync(fd);
  }
  return temp;
}

function syncFolder(dir) {
  const fd = openSync(dir, 'r');
  try { fsyncSync(fd); } finally { closeSync(fd); }
}

// Removes the temporary files a server ended in the middle of a write left in the projects' folders
// (issued PDFs, inserted sheets, live documents written whole); how many.
export function removeTemporaryFiles(dataDir) {
  let removed = 0;
  const walk = (dir) => {
    let entries;
    try { entries = readdirSync(dir, { withFileTypes: true }); } catch { return; }
    for (const entry of entries) {
      const at = join(dir, entry.name);
      if (entry.isDirectory()) walk(at);
      else if (entry.name.endsWith(TEMP_SUFFIX) || /\.\d+\.tmp$/.test(entry.name)) { rmSync(at, { force: true }); removed += 1; }
    }
  };
  walk(join(dataDir, 'projects'));
  return removed;
}

// The records of an older server's "server.json", copied into the new database (inside its transaction).
function takeOver(db, file, dataDir) {
  const state = JSON.parse(readFileSync(file, 'utf8'));
  if (typeof state.name === 'string') db.prepare('INSERT OR REPLACE INTO settings (key, value) VALUES (\'name\', ?)').run(state.name);
  const addProject = db.prepare('INSERT OR IGNORE INTO projects (id, name) VALUES (?, ?)');
  const addDocument = db.prepare('INSERT OR IGNORE INTO documents (id, project, path, key, rev) VALUES (?, ?, ?, ?, ?)');
  const addIssue = db.prepare('INSERT OR IGNORE INTO issues (document, rev, file, size, by, at) VALUES (?, ?, ?, ?, ?, ?)');
  for (const p of state.projects || []) {
    addProject.run(p.id, p.name);
    for (const d of p.documents || []) {
      addDocument.run(d.id, p.id, d.path, livePath(d.path), d.rev);
      // Every issue whose file is there; the newest with what was recorded of it.
      const dir = join(dataDir, 'projects', p.id, 'documents');
      for (let rev = 1; rev <= d.rev; rev += 1) {
        const name = `${d.id}-${rev}.pdf`;
        if (rev !== d.rev && !existsSync(join(dir, name))) continue;
        const size = rev === d.rev && Number.isInteger(d.size) ? d.size : (existsSync(join(dir, name)) ? readFileSync(join(dir, name)).length : 0);
        addIssue.run(d.id, rev, name, size, rev === d.rev ? String(d.by || '') : '', rev === d.rev ? String(d.at || '') : '');
      }
    }
  }
  const addInvite = db.prepare('INSERT OR IGNORE INTO invites (code, project, read_only, used) VALUES (?, ?, ?, ?)');
  for (const i of state.invites || []) addInvite.run(i.code, i.project, i.readOnly ? 1 : 0, i.used ? 1 : 0);
  const addMember = db.prepare('INSERT OR IGNORE INTO members (token, name, email, revoked) VALUES (?, ?, ?, ?)');
  const memberId = db.prepare('SELECT id FROM members WHERE token = ?');
  const addAccess = db.prepare('INSERT OR REPLACE INTO access (member, project, read_only) VALUES (?, ?, ?)');
  for (const m of state.members || []) {
    addMember.run(m.token, String(m.name || ''), String(m.email || ''), m.revoked ? 1 : 0);
    const { id } = memberId.get(m.token);
    for (const a of m.projects || []) addAccess.run(id, a.project, a.readOnly ? 1 : 0);
  }
  // The inserted sheets already kept are known by their files, which stay where they are.
  for (const p of state.projects || []) {
    const live = join(dataDir, 'projects', p.id, 'live');
    if (!existsSync(live)) continue;
    for (const folder of readdirSync(live).filter((n) => n.endsWith('.inserts'))) {
      const key = folder.slice(0, -'.inserts'.length);
      for (const name of readdirSync(join(live, folder)).filter((n) => n.endsWith('.pdf'))) {
        db.prepare('INSERT OR IGNORE INTO inserts (project, folder, id, size) VALUES (?, ?, ?, ?)')
          .run(p.id, key, name.slice(0, -4), readFileSync(join(live, folder, name)).length);
      }
    }
  }
}

export function openStore(dataDir) {
  mkdirSync(dataDir, { recursive: true });
  const db = new Database(join(dataDir, 'server.db'), { timeout: 10000 });
  db.pragma('journal_mode = WAL');
  // Every change is on disk when its transaction ends.
  db.pragma('synchronous = FULL');
  db.exec(SCHEMA);
  const legacy = join(dataDir, 'server.json');
  db.transaction(() => {
    if (db.prepare('SELECT 1 FROM settings WHERE key = \'taken over\'').get()) return;
    if (existsSync(legacy)) takeOver(db, legacy, dataDir);
    db.prepare('INSERT INTO settings (key, value) VALUES (\'taken over\', ?)').run(existsSync(legacy) ? new Date().toISOString() : '');
  }).immediate();

  const q = {
    name: db.prepare('SELECT value FROM settings WHERE key = \'name\''),
    setName: db.prepare('INSERT OR REPLACE INTO settings (key, value) VALUES (\'name\', ?)'),
    standing: db.prepare('SELECT value FROM settings WHERE key = \'revocations\''),
    bumpStanding: db.prepare('INSERT INTO settings (key, value) VALUES (\'revocations\', \'1\') '
      + 'ON CONFLICT (key) DO UPDATE SET value = CAST(value AS INTEGER) + 1'),
    projectByName: db.prepare('SELECT id, name FROM projects WHERE name = ?'),
    projectById: db.prepare('SELECT id, name FROM projects WHERE id = ?'),
    addProject: db.prepare('INSERT INTO projects (id, name) VALUES (?, ?)'),
    addInvite: db.prepare('INSERT INTO invites (code, project, read_only) VALUES (?, ?, ?)'),
    takeInvite: db.prepare('UPDATE invites SET used = 1 WHERE code = ? AND used = 0 RETURNING project, read_only'),
    memberByToken: db.prepare('SELECT id, name, email FROM members WHERE token = ? AND revoked = 0'),
    stillIn: db.prepare('SELECT a.read_only FROM members m JOIN access a ON a.member = m.id WHERE m.token = ? AND m.revoked = 0 AND a.project = ?'),
    addMember: db.prepare('INSERT INTO members (token, name, email) VALUES (?, ?, ?)'),
    grant: db.prepare('INSERT INTO access (member, project, read_only) VALUES (?, ?, ?) '
      + 'ON CONFLICT (member, project) DO UPDATE SET read_only = excluded.read_only'),
    accessOf: db.prepare('SELECT project, read_only FROM access WHERE member = ? ORDER BY seq'),
    revoke: db.prepare('UPDATE members SET revoked = 1 WHERE name = ? AND revoked = 0'),
    projectsOf: db.prepare('SELECT p.id, p.name FROM access a JOIN projects p ON p.id = a.project WHERE a.member = ? ORDER BY a.seq'),
    documents: db.prepare('SELECT d.path, d.rev, i.size, i.by, i.at FROM documents d JOIN issues i ON i.document = d.id AND i.rev = d.rev '
      + 'WHERE d.project = ? ORDER BY d.seq'),
    document: db.prepare('SELECT id, path, rev FROM documents WHERE project = ? AND key = ?'),
    addDocument: db.prepare('INSERT INTO documents (id, project, path, key, rev) VALUES (?, ?, ?, ?, 0)'),
    nextRev: db.prepare('UPDATE documents SET rev = rev + 1 WHERE id = ? RETURNING rev'),
    addIssue: db.prepare('INSERT INTO issues (document, rev, file, size, by, at) VALUES (?, ?, ?, ?, ?, ?)'),
    newest: db.prepare('SELECT d.rev, i.file FROM documents d JOIN issues i ON i.document = d.id AND i.rev = d.rev WHERE d.id = ?'),
    putInsert: db.prepare('INSERT OR REPLACE INTO inserts (project, folder, id, size) VALUES (?, ?, ?, ?)'),
    insert: db.prepare('SELECT size FROM inserts WHERE project = ? AND folder = ? AND id = ?'),
  };

  const documentsDir = (projectId) => join(dataDir, 'projects', projectId, 'documents');
  // An insert's folder is named by the digest of its drawing's path in the normal form.
  const insertsDir = (projectId, key) => join(dataDir, 'projects', projectId, 'live', `${digest(key)}.inserts`);

  // The project of that name, made when there is none (inside a transaction).
  const projectNamed = (name) => {
    const found = q.projectByName.get(name);
    if (found) return found;
    const id = randomUUID();
    q.addProject.run(id, name);
    return { id, name };
  };

  return {
    dataDir,
    database: db,
    close() { db.close(); },

    name() { return q.name.get()?.value ?? DEFAULT_NAME; },
    setName(name) { q.setName.run(String(name)); },

    // A number that changes whenever a member's standing is taken away (by this process or another).
    standing() { return q.standing.get()?.value ?? '0'; },

    // The project of that name, made when there is none.
    project(name) { return db.transaction(() => projectNamed(name)).immediate(); },

    // A new invite code to the project (made when missing); the code itself is shown only here.
    invite(projectName, { readOnly = false } = {}) {
      const code = newInviteCode();
      const project = db.transaction(() => {
        const p = projectNamed(projectName);
        q.addInvite.run(digest(code), p.id, readOnly ? 1 : 0);
        return p;
      }).immediate();
      return { code, project };
    },

    // Redeems an invite code: the member of a still valid `existing` token gains the project and no new
    // token is given; otherwise a new member with a new token. None when the code is not known or used.
    redeem({ code, name, email, existing }) {
      const codeDigest = digest(String(code || '').trim().toUpperCase());
      return db.transaction(() => {
        const invite = q.takeInvite.get(codeDigest);
        if (!invite) return null;
        const project = q.projectById.get(invite.project);
        const member = existing ? q.memberByToken.get(digest(existing)) : null;
        if (member) {
          q.grant.run(member.id, invite.project, invite.read_only);
          return { project };
        }
        const token = newToken();
        const { lastInsertRowid } = q.addMember.run(digest(token), String(name || ''), String(email || ''));
        q.grant.run(lastInsertRowid, invite.project, invite.read_only);
        return { token, project };
      }).immediate();
    },

    // The member a bearer token belongs to, or none (unknown or revoked): {id, name, email, projects}.
    member(token) {
      if (!token) return null;
      const m = q.memberByToken.get(digest(token));
      if (!m) return null;
      return { ...m, projects: q.accessOf.all(m.id).map((a) => ({ project: a.project, readOnly: !!a.read_only })) };
    },

    // Revokes the tokens of the members of that name; how many.
    revoke(name) {
      return db.transaction(() => {
        const { changes } = q.revoke.run(String(name));
        if (changes) q.bumpStanding.run();
        return changes;
      }).immediate();
    },

    // Whether the token of that digest is still a member's (not revoked), and still in that project.
    tokenStands(tokenDigest) { return !!q.memberByToken.get(tokenDigest); },
    stillIn(tokenDigest, projectId) { return !!q.stillIn.get(tokenDigest, projectId); },

    projectsOf(member) { return q.projectsOf.all(member.id); },

    access(member, projectId) {
      return member.projects.find((a) => a.project === projectId) || null;
    },

    documents(projectId) { return q.documents.all(projectId); },

    // Keeps a new issue of the document at `path` (paths compared in their normal form): the file is
    // written whole under a temporary name first, and renamed to its issue's name in the transaction
    // that gives it its number, so that a number is never given twice and an acknowledged issue's file
    // is never another's.
    upload(projectId, path, bytes, by) {
      const dir = documentsDir(projectId);
      const temp = writeSynced(dir, bytes);
      try {
        const issue = db.transaction(() => {
          const key = livePath(path);
          let doc = q.document.get(projectId, key);
          if (!doc) {
            doc = { id: randomUUID(), path };
            q.addDocument.run(doc.id, projectId, path, key);
          }
          const { rev } = q.nextRev.get(doc.id);
          const file = `${doc.id}-${rev}.pdf`;
          renameSync(temp, join(dir, file));
          q.addIssue.run(doc.id, rev, file, bytes.length, String(by || ''), new Date().toISOString());
          return { path: doc.path, rev };
        }).immediate();
        syncFolder(dir);
        return issue;
      } finally {
        rmSync(temp, { force: true });
      }
    },

    // The newest issue of the document at `path` (compared in its normal form): { rev, bytes }, or none.
    newestIssue(projectId, path) {
      const doc = q.document.get(projectId, livePath(path));
      const issue = doc && q.newest.get(doc.id);
      if (!issue) return null;
      const file = join(documentsDir(projectId), issue.file);
      return existsSync(file) ? { rev: issue.rev, bytes: readFileSync(file) } : null;
    },

    // A sheet a connected drawing inserted (a PDF of its own), kept beside the drawing's live document
    // under the insert's identifier: "projects/<id>/live/<digest of the path>.inserts/<insert>.pdf".
    // The same identifier again replaces it (a drawing sends an insert again until it is told it arrived).
    putInsert(projectId, path, id, bytes) {
      const key = livePath(path);
      const dir = insertsDir(projectId, key);
      const temp = writeSynced(dir, bytes);
      try {
        db.transaction(() => {
          renameSync(temp, join(dir, `${id}.pdf`));
          q.putInsert.run(projectId, digest(key), id, bytes.length);
        }).immediate();
        syncFolder(dir);
      } finally {
        rmSync(temp, { force: true });
      }
      return { path, id, size: bytes.length };
    },

    // The bytes of an insert, or none.
    insertBytes(projectId, path, id) {
      const key = livePath(path);
      if (!q.insert.get(projectId, digest(key), id)) return null;
      const file = join(insertsDir(projectId, key), `${id}.pdf`);
      return existsSync(file) ? readFileSync(file) : null;
    },

    issueFiles(projectId) {
      const dir = documentsDir(projectId);
      return existsSync(dir) ? readdirSync(dir) : [];
    },
  };
}

// A live document's change log: one JSON line per change of a markup, {rev, id, at, by, op, contents},
// appended in the order the server took the changes; rev counts the document's changes from 1. A line
// that does not read (a write cut short) is passed over.
export function readChangeLines(file) {
  if (!existsSync(file)) return [];
  const out = [];
  for (const line of readFileSync(file, 'utf8').split('\n')) {
    if (!line.trim()) continue;
    try {
      const entry = JSON.parse(line);
      if (entry && typeof entry === 'object' && typeof entry.id === 'string') out.push(entry);
    } catch { /* passed over */ }
  }
  return out;
}

export function openChangeLog(file) {
  const kept = readChangeLines(file);
  let rev = kept.reduce((most, e) => (Number.isInteger(e.rev) && e.rev > most ? e.rev : most), 0);
  // Each markup's last change as logged. A change is logged before the update that made it is kept beside
  // the document, so a server ended between the two has the change in its log but not in its document; the
  // member sends the same update again, and a change that only repeats the markup's last one (the same
  // operation on the same value) is not logged twice.
  const last = new Map();
  for (const e of kept) last.set(e.id, e);
  const repeats = (change) => {
    const before = last.get(change.id);
    if (!before || before.op !== change.op) return false;
    return change.op === 'delete' || (typeof change.sum === 'string' && before.sum === change.sum);
  };
  return {
    // Appends the changes [{id, at, by, op, contents, sum}], numbering them.
    append(changes) {
      const lines = [];
      for (const change of changes) {
        if (repeats(change)) continue;
        rev += 1;
        const entry = { rev, ...change };
        last.set(change.id, entry);
        lines.push(JSON.stringify(entry));
      }
      if (!lines.length) return;
      mkdirSync(join(file, '..'), { recursive: true });
      appendFileSync(file, `${lines.join('\n')}\n`);
    },
  };
}

// The changes of the markup `id` as kept in the log, oldest first, without the id.
export function markupChanges(file, id) {
  return readChangeLines(file).filter((e) => e.id === id).map(({ rev, at, by, op, contents }) => ({ rev, at, by, op, contents }));
}
