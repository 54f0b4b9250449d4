# The two commands of a fresh machine: `make run` and `make test`.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)

.PHONY: all build run test bench bench-render clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# Korvane keeps its files in its working folder: run/ is prepared from the
# delivered files, which never overwrite what is already there.
run: build
	mkdir -p run
	for f in data/*; do [ -e "run/$$(basename $$f)" ] || cp "$$f" run/; done
	cd run && ../$(BUILD)/korvane

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Korvane beside dialog and whiptail (not part of the test run); writes
# bench/RESULTS.md. bench-render times the renderer alone (needs libbenchmark-dev).
bench: build
	bench/run --binary $(BUILD)/korvane

bench-render: build
	cmake --build $(BUILD) --target korvane_bench
	$(BUILD)/bench/korvane_bench

clean:
	rm -rf $(BUILD) build-*
