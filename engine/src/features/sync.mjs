// The sync server as the page reaches it over HTTP: its protocol and name, redeeming an invite code for
// an access token, and a project's documents, listed and uploaded (each upload is a new issue of the
// PDF file as it was last read or saved). The server's routes live under /api/v1; an answer that is not
// a success becomes an error of the server's own sentence, else "<what> failed: <status>".

const API = '/api/v1';

function syncText(value, what) {
  if (typeof value !== 'string' || !value.trim()) throw new Error(`The sync server call needs ${what}.`);
  return value;
}

export function install(ctx) {
  async function ask(server, path, what, init = {}) {
    const base = syncText(server, 'the server\'s address').replace(/\/+$/, '');
    let response;
    try {
      response = await ctx.fetch(base + API + path, init);
    } catch (e) {
      throw new Error(`Couldn't reach ${base}: ${(e && e.message) || e}`);
    }
    let body = null;
    try {
      body = await response.json();
    } catch {
      body = null;
    }
    if (!response.ok) {
      const said = body && typeof body.error === 'string' && body.error.trim() ? ` (${body.error})` : '';
      throw new Error(`${what} failed: ${response.status}${said}`);
    }
    return body;
  }

  const authorized = (token, extra = {}) => ({ Authorization: `Bearer ${syncText(token, 'an access token')}`, ...extra });
  const documentsPath = (project) => `/projects/${encodeURIComponent(syncText(project, 'a project'))}/documents`;

  return {
    calls: {
      async 'sync.info'(server) {
        const info = await ask(server, '/info', 'info');
        if (!info || typeof info !== 'object') throw new Error('The address does not answer as a sync server.');
        return { protocol: info.protocol, name: typeof info.name === 'string' ? info.name : '' };
      },
      async 'sync.redeem'(server, code, name, email, existing) {
        const body = {
          code: syncText(code, 'an invite code'),
          name: typeof name === 'string' ? name : '',
          email: typeof email === 'string' ? email : '',
          existing: typeof existing === 'string' && existing ? existing : null,
        };
        const answer = await ask(server, '/redeem', 'redeem', {
          method: 'POST',
          headers: { 'Content-Type': 'application/json' },
          body: JSON.stringify(body),
        });
        if (!answer || typeof answer !== 'object') throw new Error('The sync server gave no answer to the invite code.');
        return answer;
      },
      async 'sync.documents'(server, token, project) {
        const list = await ask(server, documentsPath(project), 'documents', { headers: authorized(token) });
        if (!Array.isArray(list)) throw new Error('The sync server gave no list of documents.');
        return list.filter((d) => d && typeof d.path === 'string');
      },
      async 'sync.upload'(server, token, project, path) {
        ctx.document.requireOpen();
        const bytes = await ctx.document.savedBytes();
        if (!bytes) throw new Error('The document has not been read yet.');
        const query = `?path=${encodeURIComponent(syncText(path, 'the document\'s path'))}`;
        return ask(server, documentsPath(project) + query, 'upload', {
          method: 'PUT',
          headers: authorized(token, { 'Content-Type': 'application/pdf' }),
          body: bytes,
        });
      },
    },
    messages: [],
  };
}
