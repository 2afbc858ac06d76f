# The two commands a fresh machine needs: `make run` and `make test`.
BUILD      := build
ASAN_BUILD := build-asan
RUN_BUILD  := build-run
DEB_BUILD  := build-deb
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX     ?= /usr/local
DESTDIR    ?=

# The program alone, without tests or benchmarks, and with no warning turned into an error:
# what `make run`, `make install` and `make deb` build.
PROGRAM_ONLY := -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_TESTS=OFF -DQUORVEL_BENCH=OFF

.PHONY: all run program install uninstall deb package-test test deps deps-run deps-package build asan bench clean

all: build

# What building and running need; the tests' packages come on top with `deps`.
deps-run:
	@./scripts/install-deps.sh run

deps-package:
	@./scripts/install-deps.sh package

deps:
	@./scripts/install-deps.sh test

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_WERROR=ON

$(ASAN_BUILD)/build.ninja: | deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORVEL_SANITIZE=ON \
	      -DQUORVEL_WERROR=ON -DQUORVEL_BENCH=OFF

$(RUN_BUILD)/build.ninja: | deps-run
	cmake -S . -B $(RUN_BUILD) $(PROGRAM_ONLY)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)

program: deps-run $(RUN_BUILD)/build.ninja
	cmake --build $(RUN_BUILD) -j $(JOBS) --target quorvel

# Starts the program in run/, which holds the help file and a few sample data files.
run: program
	@mkdir -p run
	@cp -n share/QUORVEL.HLP run/
	@cp -n share/samples/*.dat run/
	cd run && ../$(RUN_BUILD)/quorvel

# PREFIX/bin/quorvel (stripped), PREFIX/share/quorvel (manual, samples), the man page and
# PREFIX/share/doc/quorvel; DESTDIR stages the whole tree elsewhere.
install: deps-run $(RUN_BUILD)/build.ninja
	cmake -S . -B $(RUN_BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build $(RUN_BUILD) -j $(JOBS) --target quorvel
	DESTDIR="$(DESTDIR)" cmake --install $(RUN_BUILD) --strip

# Takes out again what `make install` with the same PREFIX and DESTDIR put in, and nothing else.
uninstall: deps-run $(RUN_BUILD)/build.ninja
	cmake -S . -B $(RUN_BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	./scripts/uninstall.sh $(RUN_BUILD) "$(PREFIX)" "$(DESTDIR)"

# quorvel_VERSION_ARCH.deb in this directory, built by dpkg-buildpackage with debhelper from a
# copy of the tree (debian/), installed under /usr.
deb: deps-package
	./scripts/build-deb.sh .

# The package installed with apt into a fresh Debian 12 root made by debootstrap (as root, with
# the Debian archive reachable; a few minutes), run there, and purged without a file left.
package-test: deb
	@./scripts/install-deps.sh chroot
	./scripts/package-test.sh quorvel_*.deb

# Every test, once in the normal build and once under AddressSanitizer and UBSan, the tests in
# real terminals included: there they run the sanitized program, and any report fails them.
# The tests in real terminal emulators run side by side (each has its own virtual display, tmux
# socket and directory) and get a second try: they photograph third-party programs drawing
# under a virtual display, whose timing the machine's load can upset.
test: build asan
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -LE terminal
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -L terminal --repeat until-pass:2
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) -LE terminal
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) -L terminal --repeat until-pass:2

bench: build
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(RUN_BUILD) $(DEB_BUILD)
