// The sync server's data folder: one JSON file of projects, invite codes and members, and a folder of
// issued PDFs per project. Access tokens and invite codes are kept only as their SHA-256 digests. The
// file is read on every request (the admin tool writes it beside a running server) and replaced in one
// step on every change.
import { createHash, randomBytes, randomUUID } from 'node:crypto';
import { appendFileSync, existsSync, mkdirSync, readFileSync, renameSync, writeFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';

export const PROTOCOL = 1;

// A drawing's path as the project knows it, whatever the spelling a member gave: Unicode composed,
// blanks at either end gone, "\" as "/", no empty folder and no leading "/", any case alike. Uploads,
// issues and live documents all compare paths in this form.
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

function emptyState() {
  return { name: 'Quova sync server', projects: [], invites: [], members: [] };
}

export function openStore(dataDir) {
  mkdirSync(dataDir, { recursive: true });
  const file = join(dataDir, 'server.json');

  function read() {
    if (!existsSync(file)) return emptyState();
    return { ...emptyState(), ...JSON.parse(readFileSync(file, 'utf8')) };
  }

  function write(state) {
    const temp = `${file}.${process.pid}.tmp`;
    writeFileSync(temp, JSON.stringify(state, null, 2));
    renameSync(temp, file);
  }

  function change(fn) {
    const state = read();
    const result = fn(state);
    write(state);
    return result;
  }

  const documentsDir = (projectId) => join(dataDir, 'projects', projectId, 'documents');
  const insertFile = (projectId, path, id) =>
    join(dataDir, 'projects', projectId, 'live', `${digest(livePath(path))}.inserts`, `${id}.pdf`);

  return {
    dataDir,
    read,
    change,

    setName(name) { change((s) => { s.name = name; }); },

    // The project of that name, made when there is none.
    project(name) {
      return change((s) => {
        let p = s.projects.find((x) => x.name === name);
        if (!p) {
          p = { id: randomUUID(), name, documents: [] };
          s.projects.push(p);
        }
        return { id: p.id, name: p.name };
      });
    },

    // A new invite code to the project (made when missing); the code itself is shown only here.
    invite(projectName, { readOnly = false } = {}) {
      const project = this.project(projectName);
      const code = newInviteCode();
      change((s) => { s.invites.push({ code: digest(code), project: project.id, readOnly, used: false }); });
      return { code, project };
    },

    // Redeems an invite code: the member of a still valid `existing` token gains the project and no new
    // token is given; otherwise a new member with a new token. None when the code is not known or used.
    redeem({ code, name, email, existing }) {
      const codeDigest = digest(String(code || '').trim().toUpperCase());
      return change((s) => {
        const invite = s.invites.find((i) => i.code === codeDigest && !i.used);
        if (!invite) return null;
        invite.used = true;
        const project = s.projects.find((p) => p.id === invite.project);
        const access = { project: invite.project, readOnly: !!invite.readOnly };
        const member = existing ? s.members.find((m) => m.token === digest(existing) && !m.revoked) : null;
        if (member) {
          member.projects = member.projects.filter((p) => p.project !== access.project).concat([access]);
          return { project: { id: project.id, name: project.name } };
        }
        const token = newToken();
        s.members.push({ token: digest(token), name: String(name || ''), email: String(email || ''), projects: [access], revoked: false });
        return { token, project: { id: project.id, name: project.name } };
      });
    },

    // The member a bearer token belongs to, or none (unknown or revoked).
    member(token) {
      if (!token) return null;
      const d = digest(token);
      return read().members.find((m) => m.token === d && !m.revoked) || null;
    },

    // Revokes the tokens of the members of that name; how many.
    revoke(name) {
      return change((s) => {
        let n = 0;
        for (const m of s.members) if (m.name === name && !m.revoked) { m.revoked = true; n += 1; }
        return n;
      });
    },

    projectsOf(member) {
      const state = read();
      return member.projects
        .map((a) => state.projects.find((p) => p.id === a.project))
        .filter(Boolean)
        .map((p) => ({ id: p.id, name: p.name }));
    },

    access(member, projectId) {
      return member.projects.find((a) => a.project === projectId) || null;
    },

    documents(projectId) {
      const p = read().projects.find((x) => x.id === projectId);
      return p ? p.documents.map(({ path, rev, size, by, at }) => ({ path, rev, size, by, at })) : [];
    },

    // Keeps a new issue of the document at `path` (paths compared in their normal form).
    upload(projectId, path, bytes, by) {
      const dir = documentsDir(projectId);
      mkdirSync(dir, { recursive: true });
      return change((s) => {
        const p = s.projects.find((x) => x.id === projectId);
        let doc = p.documents.find((d) => livePath(d.path) === livePath(path));
        if (!doc) {
          doc = { path, id: randomUUID(), rev: 0 };
          p.documents.push(doc);
        }
        doc.rev += 1;
        doc.size = bytes.length;
        doc.by = by;
        doc.at = new Date().toISOString();
        writeFileSync(join(dir, `${doc.id}-${doc.rev}.pdf`), bytes);
        return { path: doc.path, rev: doc.rev };
      });
    },

    // The newest issue of the document at `path` (compared in its normal form): { rev, bytes }, or none.
    newestIssue(projectId, path) {
      const p = read().projects.find((x) => x.id === projectId);
      const doc = p && p.documents.find((d) => livePath(d.path) === livePath(path));
      if (!doc) return null;
      const file = join(documentsDir(projectId), `${doc.id}-${doc.rev}.pdf`);
      return existsSync(file) ? { rev: doc.rev, bytes: readFileSync(file) } : null;
    },

    // A sheet a connected drawing inserted (a PDF of its own), kept beside the drawing's live document
    // under the insert's identifier: "projects/<id>/live/<digest of the path>.inserts/<insert>.pdf".
    // The same identifier again replaces it (a drawing sends an insert again until it is told it arrived).
    putInsert(projectId, path, id, bytes) {
      const file = insertFile(projectId, path, id);
      mkdirSync(join(file, '..'), { recursive: true });
      const temp = `${file}.${process.pid}.tmp`;
      writeFileSync(temp, bytes);
      renameSync(temp, file);
      return { path, id, size: bytes.length };
    },

    // The bytes of an insert, or none.
    insertBytes(projectId, path, id) {
      const file = insertFile(projectId, path, id);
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
