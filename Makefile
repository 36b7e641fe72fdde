# The two commands a new user types: `make run` and `make test`.
BUILD ?= build
CMAKE_ARGS ?=
DEMO_DIR = $(BUILD)/demo

.PHONY: all deps configure build test run clean

all: build

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j$$(nproc)

# The demo runs in a copy of demo/ so that the outputs stay out of the source tree;
# earlier outputs in the copy are kept, so repeated runs show the renumbering.
run: build
	@mkdir -p $(DEMO_DIR)
	@cp -r demo/. $(DEMO_DIR)/
	@cd $(DEMO_DIR) && ../app/nubis-run OBS/DEMO.OBS

clean:
	rm -rf $(BUILD)
