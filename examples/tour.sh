#!/usr/bin/env bash
# The main road, as `make run` walks it: a new key, its certificate, a signature, and two verdicts.
# It all happens in a throwaway profile, with openssl as a throwaway authority. Given a PROFILE
# folder, the user's profile is made there and kept, with the key, its certificate and the
# authority's root, so that further pages can use them (ZAVUZED_HOME=PROFILE).
# usage: tour.sh ZAVUZED-HOST [PROFILE]
set -euo pipefail

host=$(realpath "$1")
examples=$(dirname "$(realpath "$0")")
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
profile=$folder/user
if [ $# -gt 1 ]; then
  mkdir -p "$2"
  profile=$(realpath "$2")
fi
cd "$folder"
export ZAVUZED_HOME=$profile ZAVUZED_MACHINE_HOME=$folder/machine ZAVUZED_PINENTRY=$folder/yes

# In place of the user, who is asked before a root is trusted: a pinentry that agrees.
printf '#!/bin/sh\necho OK; while read -r _; do echo OK; done\n' > yes
chmod +x yes

page() { "$host" --approve --url https://example.test/ "$examples/$1" "${@:2}"; }

# Runs an openssl command with the GOST engine, and shows what it says only when it fails.
authority() { openssl "$1" -engine gost "${@:2}" > log 2>&1 || { cat log >&2; false; }; }

cat > authority.cnf <<'END'
[ca]
default_ca = ca
database = index
certificate = root.pem
private_key = root.key
default_md = md_gost12_256
default_crl_days = 1
crl_extensions = crl
[crl]
authorityKeyIdentifier = keyid
END
touch index

authority req -x509 -newkey gost2012_256 -pkeyopt paramset:A -noenc -keyout root.key \
  -subj "/CN=Throwaway Authority" -addext keyUsage=critical,keyCertSign,cRLSign -days 2 -out root.pem
authority ca -config authority.cnf -gencrl -out crl.pem
authority x509 -in root.pem -outform DER -out root.der
openssl crl -in crl.pem -outform DER -out crl.der
echo "1. openssl has set up an authority"
said=$(page trust.js root.der crl.der)
echo "2. $said"
said=$(page request.js "CN=Иван Петров, C=RU" request.der)
echo "3. $said"
authority x509 -req -inform DER -in request.der -CA root.pem -CAkey root.key -copy_extensions copy \
  -days 1 -outform DER -out certificate.der
echo "4. The authority has issued a certificate for it"
said=$(page install.js certificate.der)
echo "5. $said"
said=$(page list.js | tail -n 1)  # the newest, in a profile that is kept
echo "6. In the store: $said"
echo "Pay the bearer ten roubles." > letter.txt
said=$(page sign.js "${said%% *}" letter.txt letter.p7s)
echo "7. $said"
said=$(page verify.js letter.txt letter.p7s)
echo "8. $said"
authority cms -verify -cades -binary -inform DER -in letter.p7s -content letter.txt -CAfile root.pem \
  -out /dev/null
echo "9. openssl says: $(tail -n 1 log)"
