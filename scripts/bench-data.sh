# Sourced by the benchmark scripts: the generated exchange file they share.
#
# bench_exchange_file DATA_DIR ENTITIES ENCODING: generates the file once, with its record
# counts beside it, and sets exchange_file to its path. The name carries the generator's
# hash too, so a changed generator makes new files, and every script reuses the same one.
bench_exchange_file() {
  local data=$1 entities=$2 encoding=$3
  exchange_file=$data/exchange-$entities-$encoding-$(sha1sum bench/reader/make_exchange_file.py | cut -c1-8).txt
  if [ ! -s "$exchange_file" ] || [ ! -s "$exchange_file.counts" ]; then
    echo "== generating $exchange_file"
    mkdir -p "$data"
    python3 bench/reader/make_exchange_file.py --entities "$entities" --encoding "$encoding" \
      --seed 1 --out "$exchange_file" --counts 2>"$exchange_file.counts"
  fi
}
