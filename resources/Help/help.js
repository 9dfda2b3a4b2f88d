// The guide's own search and its link with the help window: window.quovaHelp.find(text) lists the
// sections of every page that hold all the words of the text, from the index the build made of the
// pages (search-index.js); focusSearch() puts the keyboard in the search field.
(function () {
  'use strict';
  const index = window.QUOVA_HELP_INDEX || [];

  function words(text) {
    return String(text).toLowerCase().split(/\s+/).filter(Boolean);
  }

  function matches(entry, wanted) {
    const text = (entry.title + ' ' + entry.text).toLowerCase();
    return wanted.every((w) => text.includes(w));
  }

  // The entry's text around the first word found, with the words marked.
  function snippet(entry, wanted) {
    const text = entry.text;
    const lower = text.toLowerCase();
    let at = -1;
    for (const w of wanted) {
      at = lower.indexOf(w);
      if (at >= 0) break;
    }
    // From the start of a word, some sixty characters before the first word found.
    let start = Math.max(0, at - 60);
    if (start > 0) start = text.indexOf(' ', start) + 1 || start;
    const part = (start > 0 ? '… ' : '') + text.slice(start, start + 180) + (start + 180 < text.length ? ' …' : '');
    const span = document.createElement('span');
    span.className = 'snippet';
    let rest = part;
    while (rest.length) {
      const low = rest.toLowerCase();
      let best = -1, len = 0;
      for (const w of wanted) {
        const i = low.indexOf(w);
        if (i >= 0 && (best < 0 || i < best)) { best = i; len = w.length; }
      }
      if (best < 0) { span.append(rest); break; }
      span.append(rest.slice(0, best));
      const mark = document.createElement('mark');
      mark.textContent = rest.slice(best, best + len);
      span.append(mark);
      rest = rest.slice(best + len);
    }
    return span;
  }

  function results() {
    return document.getElementById('results');
  }

  function find(text) {
    const field = document.getElementById('help-search');
    if (field && field.value !== String(text)) field.value = String(text);
    const box = results();
    if (!box) return 0;
    box.replaceChildren();
    const wanted = words(text);
    if (!wanted.length) {
      box.classList.remove('shown');
      return 0;
    }
    const hits = index.filter((entry) => matches(entry, wanted));
    const heading = document.createElement('h2');
    heading.textContent = hits.length === 0 ? `Nothing in the guide matches “${text}”.`
      : hits.length === 1 ? `1 section matches “${text}”` : `${hits.length} sections match “${text}”`;
    box.append(heading);
    if (hits.length) {
      const list = document.createElement('ol');
      for (const entry of hits) {
        const item = document.createElement('li');
        const link = document.createElement('a');
        link.href = entry.page + (entry.anchor ? '#' + entry.anchor : '');
        link.textContent = entry.title;
        item.append(link, snippet(entry, wanted));
        list.append(item);
      }
      box.append(list);
    }
    box.classList.add('shown');
    return hits.length;
  }

  function focusSearch() {
    const field = document.getElementById('help-search');
    if (!field) return false;
    field.focus();
    field.select();
    return true;
  }

  // A section asked for by the address's fragment comes into view, also when the page is already shown.
  function followHash() {
    const id = decodeURIComponent(location.hash.slice(1));
    const target = id && document.getElementById(id);
    if (target) target.scrollIntoView();
  }

  window.quovaHelp = { find, focusSearch, count: () => index.length };
  window.addEventListener('hashchange', followHash);
  document.addEventListener('DOMContentLoaded', () => {
    const field = document.getElementById('help-search');
    if (field) {
      field.addEventListener('input', () => find(field.value));
      field.addEventListener('keydown', (e) => {
        if (e.key === 'Escape') { field.value = ''; find(''); }
      });
    }
    followHash();
  });
})();
