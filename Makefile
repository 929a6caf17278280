# make play: build and start a local visit on the demo files.
# make test: build with the sanitizers and run every test.
# make portable: a tarball to unpack and run anywhere, the programs needing
#   only the C library.
# ARCH=arm64 or ARCH=armhf: make deb and make portable cross-build for the
#   Raspberry Pi (64-bit or 32-bit Raspberry Pi OS).
# make install / make uninstall: the programs, manual pages and documentation
#   under PREFIX (default /usr/local), below DESTDIR when one is given.
# make deb: the Debian package of the same files under /usr.
# make screenshots: the README's pictures in docs/images/, from the real programs.

BUILD      ?= build
TEST_BUILD ?= build-test
SCREENSHOT_BUILD ?= build-screenshots
JOBS       ?= $(shell nproc)
# The tests spend about half their time waiting for the door (on its sped-up
# clock) or for a process to start, so twice as many run at once as there
# are cores.
TEST_JOBS  ?= $(shell echo $$(( $(JOBS) * 2 )))
PREFIX     ?= /usr/local

BUILD_PACKAGES = g++ cmake make pkg-config libncurses-dev libsodium-dev
# make screenshots draws the screens with Debian's IBM VGA font through Pillow.
SCREENSHOT_PACKAGES = $(BUILD_PACKAGES) libvterm-dev faketime python3 python3-pil fonts-pc
# systemd for systemd-analyze, which verifies the league's timer files.
TEST_PACKAGES  = $(BUILD_PACKAGES) libgtest-dev libvterm-dev faketime tzdata socat telnet strace \
                 python3 python3-pil fonts-pc binkd nodejs node-json5 systemd
DEB_PACKAGES   = dpkg-dev file
MAN_PACKAGES   = mandoc groff-base
MAN_PAGES      = man/zarvo.6 man/zvconfig.8

.PHONY: all play demo test bench screenshots install uninstall deb portable lint-man format clean

all:
	@tools/need-packages $(BUILD_PACKAGES)
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

play: all
	rm -rf $(BUILD)/play && mkdir -p $(BUILD)/play && cp demo/ZARVO.CFG demo/DORINFO1.DEF demo/EXITINFO.BBS $(BUILD)/play/
	cd $(BUILD)/play && ../zarvo .

# make demo: a two-node board on 127.0.0.1:$(PORT); telnet to it from two
# terminals. UTF8=1 for callers on UTF-8 terminals.
PORT ?= 2323
demo: all
	@tools/need-packages socat
	demo/telnet/serve $(BUILD)/zarvo $(BUILD)/demo $(PORT) $(if $(UTF8),--utf8)

# After ctest's summary, which only names the tests that skipped: why each did.
test:
	@tools/need-packages $(TEST_PACKAGES)
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DZARVO_TESTS=ON -DZARVO_SANITIZE=ON
	cmake --build $(TEST_BUILD) -j $(JOBS)
	ctest --test-dir $(TEST_BUILD) --output-on-failure -j $(TEST_JOBS); status=$$?; \
	  tools/test-skips $(TEST_BUILD); exit $$status

bench: all
	@tools/need-packages python3 strace
	bench/run $(BUILD)/zarvo

screenshots:
	@tools/need-packages $(SCREENSHOT_PACKAGES)
	cmake -S . -B $(SCREENSHOT_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARVO_SCREENSHOTS=ON
	cmake --build $(SCREENSHOT_BUILD) -j $(JOBS) --target zarvo_screenshots
	tools/screenshots/make-pictures $(SCREENSHOT_BUILD)/zarvo_screenshots docs/images

install: all
	DESTDIR="$(DESTDIR)" cmake -DBUILD=$(BUILD) -DPREFIX="$(PREFIX)" -P cmake/make_install.cmake

# Without the record of the last make install (a fresh build directory), the
# list of what make install puts under PREFIX is made again from a build.
uninstall:
	@[ -f $(BUILD)/installed_files.txt ] || $(MAKE) --no-print-directory all
	DESTDIR="$(DESTDIR)" cmake -DBUILD=$(BUILD) -DPREFIX="$(PREFIX)" -P cmake/make_uninstall.cmake

# The architecture to build for, as dpkg names it; this machine's by default.
ARCH = $(shell dpkg --print-architecture)

deb:
	@tools/need-packages $(DEB_PACKAGES)
	BUILD=$(BUILD) JOBS=$(JOBS) tools/release deb $(ARCH)

portable:
	BUILD=$(BUILD) JOBS=$(JOBS) tools/release portable $(ARCH)

lint-man:
	@tools/need-packages $(MAN_PACKAGES)
	mandoc -T lint $(MAN_PAGES)
	@for page in $(MAN_PAGES); do \
	  warnings=$$(groff -ww -z -man $$page 2>&1); \
	  [ -z "$$warnings" ] || { echo "$$warnings"; exit 1; }; \
	done

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(SCREENSHOT_BUILD)
