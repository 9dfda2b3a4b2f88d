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

# Every test runs once; a window or end-to-end test that failed runs once more, and the run ends with the
# line "passed on a second run: …" naming each that passed only then (a fault to mend), or "none".
test: build
	@scripts/run-tests $(BUILD) $(JOBS)

# Runs every bench (BENCH="print_set sign_verify" only those) and ends with one table of their figures.
# Most benches drive the application itself, so it is built first.
bench: build
	@scripts/install-deps --bench
	cmake --build $(BUILD) -j $(JOBS) --target quova_bare_webview $$(cmake --build $(BUILD) --target help | sed -n 's/^\(bench_[^:]*\):.*/\1/p')
	@scripts/bench-run $(BUILD) $(BENCH)

# Installs the program, its engine and resources, desktop entry, icon and metainfo under DESTDIR/PREFIX.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# Each fuzz target (tests/fuzz/fuzz_NAME.cpp), built with clang's libFuzzer, for FUZZ_SECONDS (default ten
# minutes), one after the other; what they find stays in $(BUILD)/fuzz/found and, for a failure,
# $(BUILD)/fuzz/artifacts. The tests only replay the seed corpora.
FUZZ_SECONDS ?= 600
FUZZ_TARGETS := $(patsubst tests/fuzz/fuzz_%.cpp,%,$(wildcard tests/fuzz/fuzz_*.cpp))
fuzz: build
	cmake --build $(BUILD) -j $(JOBS) --target quova_fuzz
	@for t in $(FUZZ_TARGETS); do \
	  echo "fuzz: $$t for $(FUZZ_SECONDS) s"; \
	  tests/fuzz/run.sh $(BUILD)/fuzz $$t $(FUZZ_SECONDS) || exit 1; \
	done
	@# The engine's readers are JavaScript: its own mutation fuzzer, on the same seed folders.
	@for t in fdf pdfobject bpx lazyupdate infodict; do \
	  echo "fuzz: engine $$t for $(FUZZ_SECONDS) s"; \
	  node engine/tools/fuzz.mjs $$t $(FUZZ_SECONDS) $(BUILD)/fuzz/artifacts || exit 1; \
	done
	@for t in livequeue contentstream fontprogram; do \
	  echo "fuzz: engine $$t for $(FUZZ_SECONDS) s"; \
	  node engine/tools/fuzz.mjs $$t $(FUZZ_SECONDS) $(BUILD)/fuzz/artifacts || exit 1; \
	done

clean:
	rm -rf $(BUILD)
