# The two commands of a fresh machine: `make run` and `make test`.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)
# Options for `make run`, e.g. ARGS="--pdf-dir out"
ARGS ?=

.PHONY: all deps configure build built run test install package bench bench-render bench-preview bench-journal bench-journal-server clean

all: build

# What the build and the tests need from Debian, installed when missing.
deps:
	tools/install-deps

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Korvane keeps its files in its working folder: run/ is prepared from the
# delivered files, which never overwrite what is already there. Only the
# program is built (korvane-preview comes with it), not the tests; paths in
# ARGS are taken from run/.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target korvane
	mkdir -p run
	for f in data/*; do [ -e "run/$$(basename $$f)" ] || cp "$$f" run/; done
	cd run && ../$(BUILD)/korvane $(ARGS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Installs into PREFIX (default: the configured prefix, /usr/local), e.g.
# `make install PREFIX=$HOME/.local`; DESTDIR is honoured as usual.
install: build
	cmake --install $(BUILD) $(if $(PREFIX),--prefix "$(PREFIX)")

# The Debian package, in $(BUILD)/.
package: build
	cd $(BUILD) && cpack -G DEB

# The benchmarks measure what `make build` made: an existing build folder is
# brought up to date as it was configured (its build type kept), a missing one
# made by `make build`.
built:
	if [ -f $(BUILD)/CMakeCache.txt ]; then cmake --build $(BUILD) -j $(JOBS); \
	else $(MAKE) build; fi

# Korvane beside dialog and whiptail (not part of the test run); writes
# bench/RESULTS.md. bench-render times the renderer alone (needs libbenchmark-dev).
bench: built
	cmake --build $(BUILD) --target korvane_floor
	bench/run --binary $(BUILD)/korvane

# korvane-preview beside enscript, a2ps, groff and texttopdf (installed by the
# script when missing); writes its section of bench/RESULTS.md.
bench-preview: built
	bench/preview --binary $(BUILD)/korvane

bench-render: built
	cmake --build $(BUILD) --target korvane_bench
	$(BUILD)/bench/korvane_bench

# The journal on a PostgreSQL server beside the SQLite journal; its section
# of bench/RESULTS.md is written only when the whole run succeeded.
bench-journal-server: built
	cmake --build $(BUILD) --target korvane_journal_server_bench
	$(BUILD)/bench/korvane_journal_server_bench > $(BUILD)/journal-server-bench.md
	bench/results_file.py bench/RESULTS.md < $(BUILD)/journal-server-bench.md

# The journal beside the program without it (a journal of 1,000,000
# documents is made once, about 20 GB, in /var/tmp); writes its section.
bench-journal: built
	bench/journal --build $(BUILD)

clean:
	rm -rf $(BUILD) build-*
