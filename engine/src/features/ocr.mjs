// Recognised text: the shell hands the engine the text recognised in a drawing without any, and reads
// it back as the document's sidecar.

export function install() {
  let text = null;
  return {
    calls: {
      'ocr.preload': (recognised) => { text = typeof recognised === 'string' ? recognised : null; },
      'ocr.sidecar': () => text,
    },
    messages: [],
  };
}
