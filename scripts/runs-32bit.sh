#!/usr/bin/env bash
# Exits 0 when this machine runs 32-bit x86 Linux programs, which Wine needs for 32-bit
# Windows programs (its wine32 loader is one). Some virtual machines' kernels refuse them
# ("Exec format error"); there wine32 must not be installed either, since Debian's wine
# command then starts every program, 64-bit ones too, through the 32-bit loader.
# The probe is the smallest such program: an ELF header, one segment, and exit(0).
set -u
probe=$(mktemp)
trap 'rm -f "$probe"' EXIT
printf '\177ELF\1\1\1\0\0\0\0\0\0\0\0\0'\
'\2\0\3\0\1\0\0\0\124\200\4\10\64\0\0\0\0\0\0\0\0\0\0\0\64\0\40\0\1\0\0\0\0\0\0\0'\
'\1\0\0\0\0\0\0\0\0\200\4\10\0\200\4\10\135\0\0\0\135\0\0\0\5\0\0\0\0\20\0\0'\
'\61\333\270\1\0\0\0\315\200' >"$probe"
chmod +x "$probe"
"$probe" 2>/dev/null
