// Shows the document's sheets on the stage and renders them with pdf.js as they come into view.
import { post } from './bridge.mjs';

export class Viewer {
  constructor(stage, pagesEl) {
    this.stage = stage;
    this.pagesEl = pagesEl;
    this.pdf = null;
    this.sheets = [];
    this.zoom = 1;
    this.fitMode = 'width';
    this.current = 0;
    this.renderQueue = Promise.resolve();
    this.observer = new IntersectionObserver((entries) => this.visible(entries), { root: stage, rootMargin: '400px' });
    stage.addEventListener('scroll', () => this.trackCurrent(), { passive: true });
    window.addEventListener('resize', () => { if (this.fitMode) this.fit(this.fitMode); });
  }

  async show(pdf) {
    this.clear();
    this.pdf = pdf;
    for (let i = 0; i < pdf.numPages; i++) {
      const page = await pdf.getPage(i + 1);
      const base = page.getViewport({ scale: 1 });
      const el = document.createElement('div');
      el.className = 'sheet';
      el.dataset.index = String(i);
      this.pagesEl.appendChild(el);
      this.sheets.push({ page, base, el, canvas: null, renderedAt: 0 });
      this.observer.observe(el);
    }
    this.fit(this.fitMode || 'width', false);
    await this.render(0);
  }

  clear() {
    this.observer.disconnect();
    this.pagesEl.textContent = '';
    this.sheets = [];
    this.current = 0;
  }

  layout() {
    for (const s of this.sheets) {
      s.el.style.width = `${Math.floor(s.base.width * this.zoom)}px`;
      s.el.style.height = `${Math.floor(s.base.height * this.zoom)}px`;
    }
  }

  fit(mode = 'page', notify = true) {
    if (!this.sheets.length) return;
    this.fitMode = mode;
    const s = this.sheets[this.current] || this.sheets[0];
    const w = Math.max(100, this.stage.clientWidth - 32);
    const h = Math.max(100, this.stage.clientHeight - 32);
    const zw = w / s.base.width;
    this.zoom = mode === 'width' ? zw : Math.min(zw, h / s.base.height);
    this.relayout(notify);
  }

  setZoom(z) {
    this.fitMode = null;
    this.zoom = Math.max(0.05, Math.min(32, Number(z) || 1));
    this.relayout(true);
  }

  relayout(notify) {
    this.layout();
    for (const s of this.sheets) s.renderedAt = 0;
    for (const s of this.sheets) if (s.visible) this.render(s.el.dataset.index | 0);
    if (notify) post({ type: 'view', zoom: this.zoom });
  }

  visible(entries) {
    for (const e of entries) {
      const i = e.target.dataset.index | 0;
      const s = this.sheets[i];
      if (!s) continue;
      s.visible = e.isIntersecting;
      if (e.isIntersecting) this.render(i);
    }
  }

  render(i) {
    const s = this.sheets[i];
    if (!s || s.renderedAt === this.zoom) return this.renderQueue;
    s.renderedAt = this.zoom;
    this.renderQueue = this.renderQueue.then(async () => {
      const dpr = window.devicePixelRatio || 1;
      const viewport = s.page.getViewport({ scale: this.zoom * dpr });
      const canvas = document.createElement('canvas');
      canvas.width = Math.floor(viewport.width);
      canvas.height = Math.floor(viewport.height);
      canvas.style.width = `${Math.floor(viewport.width / dpr)}px`;
      canvas.style.height = `${Math.floor(viewport.height / dpr)}px`;
      await s.page.render({ canvasContext: canvas.getContext('2d'), viewport }).promise;
      if (s.canvas) s.canvas.remove();
      s.canvas = canvas;
      s.el.appendChild(canvas);
    }).catch((e) => post({ type: 'log', text: `render failed on sheet ${i + 1}: ${e && e.message}` }));
    return this.renderQueue;
  }

  trackCurrent() {
    const mid = this.stage.scrollTop + this.stage.clientHeight / 2;
    let best = 0;
    for (let i = 0; i < this.sheets.length; i++) {
      if (this.sheets[i].el.offsetTop <= mid) best = i;
    }
    if (best !== this.current) {
      this.current = best;
      post({ type: 'page', index: best, count: this.sheets.length });
    }
  }

  async goTo(n) {
    const i = Math.max(0, Math.min(this.sheets.length - 1, Number(n) | 0));
    const s = this.sheets[i];
    if (!s) return;
    this.stage.scrollTop = s.el.offsetTop - 16;
    this.current = i;
    await this.render(i);
    post({ type: 'page', index: i, count: this.sheets.length });
  }
}
