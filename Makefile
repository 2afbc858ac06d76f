# The two commands a fresh machine needs: `make run` and `make test`.
BUILD      := build
ASAN_BUILD := build-asan
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all run test deps configure build asan bench clean

all: build

deps:
	@./scripts/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_WERROR=ON

$(ASAN_BUILD)/build.ninja: | deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORVEL_SANITIZE=ON \
	      -DQUORVEL_WERROR=ON -DQUORVEL_BENCH=OFF

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# Starts the program in run/, which holds the help file and a few sample data files.
run: build
	@mkdir -p run
	@cp -n share/QUORVEL.HLP run/
	@cp -n share/samples/*.dat run/
	cd run && ../$(BUILD)/quorvel

# Every test, once in the normal build and once under AddressSanitizer and UBSan. The tests in
# real terminal emulators get a second try: they photograph third-party programs drawing under
# a virtual display, whose timing the machine's load can upset.
test: build asan
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -LE terminal
	cd $(BUILD) && ctest --output-on-failure -L terminal --repeat until-pass:2
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) -LE terminal

bench: build
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
