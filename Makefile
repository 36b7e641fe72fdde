# The two commands a new user types: `make run` and `make test`.
BUILD ?= build
CMAKE_ARGS ?=
DEMO_DIR = $(BUILD)/demo
CONFIGURE = cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
# A build with clang (the sanitizer build of CI) needs clang's packages too.
CLANG_DEPS = $(if $(findstring clang,$(CMAKE_ARGS)),clang)

.PHONY: all deps configure build test programs run install uninstall package clean fuzz bench

all: build

# Everything the tests need, and the tests themselves.
deps:
	@bash scripts/install-deps test $(CLANG_DEPS)

configure: deps
	@$(CONFIGURE) -DNUBIS_TESTS=ON $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD)

# The tests name host paths as drive C:, so a DOS drive mapped in the user's shell
# (NUBIS_DRIVE_C=~/dos) is left out of them.
DRIVE_MAPPINGS := $(foreach d,C D E F G H I J K L M N O P Q R S T U V W X Y Z,-u NUBIS_DRIVE_$(d))
test: build
	@env $(DRIVE_MAPPINGS) ctest --test-dir $(BUILD) --output-on-failure -j$$(nproc)

# Only the programs, and only what they need: a new build directory is configured
# without the tests; one that `make test` configured keeps them, but only the programs
# are built.
programs:
	@bash scripts/install-deps run $(CLANG_DEPS)
	@$(CONFIGURE) $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DNUBIS_TESTS=OFF) $(CMAKE_ARGS) >/dev/null
	@cmake --build $(BUILD) --target programs

# The demo runs in a copy of demo/ so that the outputs stay out of the source tree. A
# second run reuses the copy: areas stored and outputs written there are kept, so the
# renumbering of older outputs shows. In a terminal the full-screen program starts;
# without one (a script, a pipe) the batch front end runs the ZURICH area.
run: programs
	@mkdir -p $(DEMO_DIR)
	@cp -rn demo/. $(DEMO_DIR)/
	@cd $(DEMO_DIR) && if [ -t 0 ] && [ -t 1 ]; then ../app/nubis; \
	  else ../app/nubis-run --area ZURICH OBS/EUROPE.OBS; fi

# The programs into PREFIX/bin (nubis itself into PREFIX/lib/nubis, with its help
# file), the station lists and the demo into PREFIX/share/nubis, the manual pages into
# PREFIX/share/man/man1, the copyright file into PREFIX/share/doc/nubis; all of it below
# DESTDIR when that is given (staged installs). `make uninstall` with the same PREFIX and
# DESTDIR removes what `make install` put there.
PREFIX ?= /usr/local
DESTDIR ?=
install: programs
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)

uninstall: programs
	@bash scripts/uninstall $(BUILD) "$(DESTDIR)" $(PREFIX)

# The Debian package nubis_VERSION_ARCH.deb in $(BUILD)/package (see packaging/).
package: programs
	@bash scripts/install-deps package
	@cpack --config $(BUILD)/CPackConfig.cmake -B $(BUILD)/package >/dev/null
	@ls $(BUILD)/package/*.deb

# Every fuzz target for FUZZ_SECONDS each, in its own clang build with libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer (see fuzz/run-fuzzers).
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = decode_report run_weather filter_ways load_settings load_stations read_reports read_json_xml
fuzz:
	@bash scripts/install-deps fuzz
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_CXX_COMPILER=clang++ -DNUBIS_FUZZ=ON -DNUBIS_TESTS=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) --target $(addprefix fuzz_,$(FUZZ_TARGETS))
	@bash fuzz/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# The performance figures: a Release build of its own, benchmark data made from the real
# reports into $(BENCH_BUILD)/bench-data (never into the source tree), micro-benchmarks,
# whole runs beside wc -l and cat, and the targets (see bench/run_bench.py). Not in CI.
BENCH_BUILD ?= build-bench
bench:
	@bash scripts/install-deps bench
	@cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DNUBIS_BENCH=ON \
		-DNUBIS_TESTS=OFF >/dev/null
	@cmake --build $(BENCH_BUILD) --target nubis-run nubis nubis_bench read_lines fixed_run
	@python3 bench/run_bench.py $(BENCH_BUILD) .

clean:
	rm -rf $(BUILD)
