// The page around the program: it collects the files, runs the conversion in a fresh
// module instance, shows the program's lines as they are and saves the document.
// SHIPPED_SCHEMAS, CONFIG_KEYS, PROGRAM_WASM (the WebAssembly in base64) and
// createLastschrift are put before this by tools/web/make-page.
'use strict';
(() => {
  const $ = (id) => document.getElementById(id);
  const given = { config: null, list: null, schemas: new Map() };
  let configFromForm = false;
  let documentToSave = null;

  const readBytes = (file) => file.arrayBuffer().then((buffer) => new Uint8Array(buffer));
  const textOf = (bytes) => new TextDecoder('utf-8').decode(bytes);

  function showState(id, text) {
    $(id).textContent = text;
    $(id).classList.add('given');
  }

  // --- the form with the keys of config.ini --------------------------------------------

  function buildForm() {
    const form = $('config-form');
    for (const key of CONFIG_KEYS) {
      const label = document.createElement('label');
      label.htmlFor = 'key-' + key.name;
      label.textContent = key.name;
      const input = document.createElement('input');
      input.id = 'key-' + key.name;
      input.name = key.name;
      input.placeholder = key.example;
      input.spellcheck = false;
      input.addEventListener('input', () => useForm());
      const explanation = document.createElement('p');
      explanation.className = 'explanation';
      explanation.textContent = key.meaning;
      form.append(label, input, explanation);
    }
  }

  function useForm() {
    configFromForm = true;
    showState('config-state', 'Es gilt das Formular (noch nicht gespeichert).');
  }

  // config.ini as the form says it: a percent sign is written doubled, as the file needs.
  function configFromFields() {
    let text = '[SEPA]\n';
    for (const key of CONFIG_KEYS) {
      const value = $('key-' + key.name).value;
      if (value === '' && key.optional) continue;
      text += key.name + ' = ' + value.replace(/%/g, '%%') + '\n';
    }
    return new TextEncoder().encode(text);
  }

  // Fills the form from a config.ini: the keys of its section [SEPA], as written.
  function fillForm(text) {
    let inSection = false;
    for (const line of text.replace(/^\uFEFF/, '').split(/\r?\n|\r/)) {
      const section = /^\s*\[(.*)\]\s*$/.exec(line);
      if (section) { inSection = section[1] === 'SEPA'; continue; }
      const entry = /^\s*([A-Za-z_]+)\s*[=:]\s*(.*?)\s*$/.exec(line);
      if (!inSection || !entry || /^\s*[#;]/.test(line)) continue;
      const input = $('key-' + entry[1].toUpperCase());
      if (input) input.value = entry[2].replace(/%%/g, '%');
    }
  }

  // --- the files given ------------------------------------------------------------------

  async function takeConfig(file) {
    given.config = { name: file.name, bytes: await readBytes(file) };
    configFromForm = false;
    fillForm(textOf(given.config.bytes));
    showState('config-state', 'Es gilt ' + file.name + ' (das Formular zeigt ihren Inhalt).');
  }

  async function takeList(file) {
    given.list = { name: file.name, bytes: await readBytes(file) };
    showState('list-state', 'Gewählt: ' + file.name);
    // The form names the list that was chosen; a config.ini keeps its own name.
    if (!given.config || configFromForm) {
      const importKey = $('key-IMPORT_CSV_FILE');
      (importKey && importKey.value !== '' ? importKey : $('key-CSV_FILE')).value = file.name;
    }
  }

  // A bank's schema takes the place of the shipped one of the version it is written for.
  // Several files chosen together (a schema with the files it includes) keep their names.
  async function takeSchema(file, together = false) {
    const bytes = await readBytes(file);
    const version = /targetNamespace\s*=\s*["']urn:iso:std:iso:20022:tech:xsd:(pain\.[0-9.]*[0-9])["']/
      .exec(textOf(bytes.subarray(0, 65536)));
    const path = 'xsd/' + (version && !together ? version[1] + '.xsd' : file.name);
    given.schemas.set(path, bytes);
    const names = [...given.schemas.keys()].map((p) => p.slice(4)).join(', ');
    showState('schema-state', 'Statt der mitgelieferten gilt: ' + names + ' (zuletzt ' + file.name + ')');
  }

  function takeDropped(files) {
    for (const file of files) {
      if (/\.ini$/i.test(file.name)) takeConfig(file);
      else if (/\.xsd$/i.test(file.name)) takeSchema(file);
      else takeList(file);
    }
  }

  // --- one conversion ------------------------------------------------------------------

  function filesOfTheRun() {
    const files = new Map();
    for (const [path, text] of Object.entries(SHIPPED_SCHEMAS)) {
      files.set(path, new TextEncoder().encode(text));
    }
    for (const [path, bytes] of given.schemas) files.set(path, bytes);
    if (given.list) files.set(given.list.name, given.list.bytes);
    if (given.config && !configFromForm) files.set('config.ini', given.config.bytes);
    else if (configFromForm) files.set('config.ini', configFromFields());
    return files;
  }

  // The program, compiled once; every run gets an instance of its own.
  let compiled = null;
  function program() {
    if (!compiled) {
      const text = atob(PROGRAM_WASM);
      const bytes = new Uint8Array(text.length);
      for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
      compiled = WebAssembly.compile(bytes);
    }
    return compiled;
  }

  async function convert() {
    const lines = [];
    const wasm = await program();
    const module = await createLastschrift({
      print: (line) => lines.push(line),
      printErr: (line) => lines.push(line),
      instantiateWasm: (imports, receive) => {
        WebAssembly.instantiate(wasm, imports).then((instance) => receive(instance, wasm));
        return {};
      },
    });
    for (const [path, bytes] of filesOfTheRun()) {
      const data = module._malloc(Math.max(bytes.length, 1));
      module.HEAPU8.set(bytes, data);
      module.ccall('page_give_file', null, ['string', 'number', 'number'], [path, data, bytes.length]);
      module._free(data);
    }
    let status;
    try {
      status = module._page_run();
    } catch (ended) {
      // The run ended the module itself (memory ran out): its line is printed already.
      if (!ended || ended.name !== 'ExitStatus') throw ended;
      status = ended.status;
    }
    let saved = null;
    const path = module.UTF8ToString(module._page_document_path());
    if (status === 0 && path !== '') {
      const data = module._page_document_data();
      saved = { name: path.split(/[\\/]/).pop(), bytes: module.HEAPU8.slice(data, data + module._page_document_size()) };
    }
    return { status, lines, saved };
  }

  async function run() {
    $('run').disabled = true;
    $('save-place').hidden = true;
    $('lines').className = '';
    $('lines').textContent = 'Einen Moment …';
    documentToSave = null;
    try {
      const result = await convert();
      $('lines').textContent = result.lines.join('\n');
      $('lines').className = result.status === 0 ? 'succeeded' : 'failed';
      if (result.saved) {
        documentToSave = result.saved;
        $('save').textContent = '„' + result.saved.name + '“ speichern';
        $('save-place').hidden = false;
      }
      document.body.dataset.status = String(result.status);
    } catch (failure) {
      $('lines').textContent = 'Die Seite konnte das Programm nicht ausführen: ' + failure;
      $('lines').className = 'failed';
      throw failure;
    } finally {
      $('run').disabled = false;
    }
  }

  function save(name, bytes, type) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type }));
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  // --- wiring ---------------------------------------------------------------------------

  function onChosen(id, take) {
    $(id).addEventListener('change', () => {
      const files = [...$(id).files];
      for (const file of files) take(file, files.length > 1);
    });
  }

  function acceptDrops(placeId, take) {
    const place = $(placeId);
    place.addEventListener('dragover', (event) => { event.preventDefault(); place.classList.add('dragging'); });
    place.addEventListener('dragleave', () => place.classList.remove('dragging'));
    place.addEventListener('drop', (event) => {
      event.preventDefault();
      event.stopPropagation();
      place.classList.remove('dragging');
      const files = [...event.dataTransfer.files];
      for (const file of files) take(file, files.length > 1);
    });
  }

  buildForm();
  onChosen('config-file', takeConfig);
  onChosen('list-file', takeList);
  onChosen('schema-file', takeSchema);
  acceptDrops('config-place', takeConfig);
  acceptDrops('list-place', takeList);
  acceptDrops('schema-place', takeSchema);
  // A file dropped anywhere else goes where its name says.
  document.addEventListener('dragover', (event) => event.preventDefault());
  document.addEventListener('drop', (event) => { event.preventDefault(); takeDropped(event.dataTransfer.files); });
  $('run').addEventListener('click', run);
  $('save').addEventListener('click', () => documentToSave &&
    save(documentToSave.name, documentToSave.bytes, 'application/xml'));
  $('save-config').addEventListener('click', () => save('config.ini', configFromFields(), 'text/plain'));
  document.body.dataset.ready = 'true';
})();
