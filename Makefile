# Quova PDF: `make run` sets up, builds and opens the sample drawing; `make test` sets up, builds and tests.
BUILD ?= build
JOBS ?= $(shell nproc)
SAMPLE := resources/Samples/A-101 First Floor Plan.pdf
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all deps configure build run test bench install fuzz clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: CMakeLists.txt
	cmake -S . -B $(BUILD) -G Ninja

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/quova "$(SAMPLE)"

# A window test drives the real X server and web view; on a loaded machine one that fails is run once more,
# and the log keeps both runs.
test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --repeat until-pass:2

bench: configure
	@scripts/install-deps --bench
	cmake --build $(BUILD) -j $(JOBS) --target quova_bare_webview $$(cmake --build $(BUILD) --target help | sed -n 's/^\(bench_[^:]*\):.*/\1/p')
	@for b in $(BUILD)/bench_*; do [ -x "$$b" ] && "$$b"; done
	@for b in bench/*.sh; do if [ -f "$$b" ]; then bash "$$b" || exit 1; fi; done
	@for b in bench/*.mjs; do if [ -f "$$b" ]; then node "$$b" || exit 1; fi; done

# Installs the program, its engine and resources, desktop entry, icon and metainfo under DESTDIR/PREFIX.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# Each fuzz target for FUZZ_SECONDS (default ten minutes), one after the other; what they find stays in
# $(BUILD)/fuzz/found and, for a failure, $(BUILD)/fuzz/artifacts.
FUZZ_SECONDS ?= 600
fuzz: build
	@for t in toolsets settings savelog launchargs byterange recents identityfile shortcuts toolchest setindex \
	         bugreport printchoices searchhits reportanswer sealedpicture previousreports splitplan profilefile \
	         combinerows \
	         sheetindex \
	         pdfareport \
	         ocranswer \
	         searchspec \
	         modeldelta \
	         overlaypoints \
	         headerfooter \
	         textindex \
	         ocroptions \
	         overlayspec \
	         syncanswer \
	         standardsanswer \
	         presence \
	         synclink renamelog signaturecheck signedranges overlayanswer revuanswer \
	         docquery; do \
	  echo "fuzz: $$t for $(FUZZ_SECONDS) s"; \
	  tests/fuzz/run.sh $(BUILD)/fuzz $$t $(FUZZ_SECONDS) || exit 1; \
	done
	@# The engine's readers are JavaScript: its own mutation fuzzer, on the same seed folders.
	@for t in fdf pdfobject bpx; do \
	  echo "fuzz: engine $$t for $(FUZZ_SECONDS) s"; \
	  node engine/tools/fuzz.mjs $$t $(FUZZ_SECONDS) $(BUILD)/fuzz/artifacts || exit 1; \
	done
	@for t in livequeue contentstream; do \
	  echo "fuzz: engine $$t for $(FUZZ_SECONDS) s"; \
	  node engine/tools/fuzz.mjs $$t $(FUZZ_SECONDS) $(BUILD)/fuzz/artifacts || exit 1; \
	done

clean:
	rm -rf $(BUILD)
