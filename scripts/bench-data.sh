# Sourced by the benchmark scripts: the generated exchange file they share.
#
# bench_exchange_file DATA_DIR ENTITIES ENCODING [SEED]: generates the file once, with its
# record counts beside it, and sets exchange_file to its path. The name carries the
# generator's hash too, so a changed generator makes new files, and every script reuses the
# same one. SEED (default 1) gives another drawing of the same size and mix.
bench_exchange_file() {
  local data=$1 entities=$2 encoding=$3 seed=${4:-1} suffix=""
  [ "$seed" = 1 ] || suffix=-seed$seed
  exchange_file=$data/exchange-$entities-$encoding$suffix-$(sha1sum bench/reader/make_exchange_file.py | cut -c1-8).txt
  if [ ! -s "$exchange_file" ] || [ ! -s "$exchange_file.counts" ]; then
    echo "== generating $exchange_file"
    mkdir -p "$data"
    python3 bench/reader/make_exchange_file.py --entities "$entities" --encoding "$encoding" \
      --seed "$seed" --out "$exchange_file" --counts 2>"$exchange_file.counts"
  fi
}
