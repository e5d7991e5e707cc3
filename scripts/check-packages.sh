#!/usr/bin/env bash
# Installs the packages that scripts/package.sh built into a clean Debian 12 made
# with debootstrap, and checks them as a user would:
#   - both install with "apt-get install ./file.deb" and pass "dpkg --verify";
#   - an ordinary user starts the program with the menu entry's command (under
#     Xvfb) and sees the main window;
#   - that user's database update, served by the installed quizmaro-server with a
#     new picture, lands in the user's own data folder, while every installed file
#     stays byte-identical;
#   - both packages remove cleanly, and purging the server deletes its data.
# Needs root and Debian's package mirror; takes a few minutes. Screenshots and logs
# go to build/check-packages/.
#
#   scripts/check-packages.sh [CHROOT]    (default: a new folder under /tmp)
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -ne 0 ]; then echo "check-packages.sh needs root (debootstrap, chroot)." >&2; exit 1; fi
program_deb=$(ls build/quizmaro_*.deb)
server_deb=$(ls build/quizmaro-server_*.deb)
out="$PWD/build/check-packages"
mkdir -p "$out"
command -v debootstrap >/dev/null || apt-get install -y -qq debootstrap
root="${1:-$(mktemp -d /tmp/quizmaro-debian12.XXXXXX)}"
# The system's users (the server's, the test user) must reach its files.
chmod 755 "$root"
if [ ! -x "$root/usr/bin/apt-get" ]; then
  debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian > "$out/debootstrap.log"
fi
cp /etc/resolv.conf "$root/etc/"
cp "$program_deb" "$server_deb" "$root/root/"

cat > "$root/root/check.sh" <<'EOF'
#!/bin/bash
set -u
export DEBIAN_FRONTEND=noninteractive
fail() { echo "FAILED: $*"; exit 1; }
cd /root
apt-get update -qq
apt-get install -y -qq ./quizmaro_*.deb ./quizmaro-server_*.deb > install.log 2>&1 || fail "apt-get install"
dpkg --verify quizmaro quizmaro-server || fail "dpkg --verify after installing"
getent passwd quizmaro-server > /dev/null || fail "no system user"
[ "$(stat -c %U /var/lib/quizmaro-server)" = quizmaro-server ] || fail "data folder not the server's"
echo "installed: $(dpkg-query -W quizmaro quizmaro-server | tr '\n' ' ')"

# The tools of this check only, after the packages.
apt-get install -y -qq --no-install-recommends xvfb xauth xdotool imagemagick > /dev/null 2>&1
id jan > /dev/null 2>&1 || useradd -m jan
port=28950
data=/var/lib/quizmaro-server
# A newer database whose first question names a picture the program does not have.
rm -rf /tmp/pub && mkdir /tmp/pub && cd /tmp/pub
quizmaro-db unpack --utf8 /usr/share/quizmaro/baza.db baza.ini > /dev/null
sed -i 's/^db_ver=.*/db_ver=99/' baza.ini
awk '/^\[1\]$/ {q=1} q==1 && /^p=/ {print "p=nowe/ilustracja.png"; q=2; next} {print}' baza.ini > nowa.ini
mkdir -p nowe && cp /usr/share/quizmaro/znaki/b2.png nowe/ilustracja.png
cp -r /usr/share/quizmaro/znaki /usr/share/quizmaro/plac /usr/share/quizmaro/techniczne .
quizmaro-db pack --pictures . nowa.ini baza_99.db > /dev/null || fail "pack"
quizmaro-db check --pictures . baza_99.db > /dev/null || fail "check --pictures"
install -d -o quizmaro-server -g quizmaro-server "$data/published/nowe"
install -o quizmaro-server -g quizmaro-server -m 0640 baza_99.db "$data/published/"
install -o quizmaro-server -g quizmaro-server -m 0640 nowe/ilustracja.png "$data/published/nowe/"
runuser -u quizmaro-server -- quizmaro-server --data "$data" --port $port > /tmp/server.log 2>&1 &
server=$!
sleep 1
find /usr/share/quizmaro -type f -exec md5sum {} + | sort > /tmp/shipped.before

# The program's own entry: the check's tools bring desktop entries of their own.
command=$(sed -n 's/^Exec=//p' /usr/share/applications/pl.quizmaro.Quizmaro.desktop)
cat > /home/jan/session.sh <<EOS
#!/bin/bash
export QUIZMARO_SERVER=http://127.0.0.1:$port
$command & p=\$!
for i in \$(seq 30); do xdotool search --name "Quizmaro LS" > /dev/null 2>&1 && break; sleep 1; done
sleep 2
import -window root /tmp/1-main-window.png
# The update image of the main window, centred on the 1280 x 800 screen.
xdotool mousemove 691 479 click 1
sleep 5
import -window root /tmp/2-update-done.png
xdotool key Return
sleep 2
kill -0 \$p 2> /dev/null && kill \$p
EOS
chmod +x /home/jan/session.sh
su jan -c 'xvfb-run -a -s "-screen 0 1280x800x24" /home/jan/session.sh' > /tmp/session.log 2>&1
kill $server
own=/home/jan/.local/share/quizmaro
cmp -s "$own/baza.db" "$data/published/baza_99.db" || fail "the update is not in the user's folder"
cmp -s "$own/nowe/ilustracja.png" nowe/ilustracja.png || fail "the update's picture is not in the user's folder"
[ "$(stat -c %a "$own")" = 700 ] || fail "the user's folder is not private"
find /usr/share/quizmaro -type f -exec md5sum {} + | sort > /tmp/shipped.after
cmp -s /tmp/shipped.before /tmp/shipped.after || fail "installed files changed"
dpkg --verify quizmaro quizmaro-server || fail "dpkg --verify after the update"
echo "update: in $own, with its picture; installed files unchanged"

apt-get remove -y -qq quizmaro quizmaro-server > /dev/null 2>&1 || fail "remove"
[ ! -e /usr/share/quizmaro ] && [ ! -e /usr/bin/quizmaro ] || fail "files left after remove"
# Only the server leaves anything to purge (its data); the program is gone whole.
apt-get purge -y -qq quizmaro-server > /dev/null 2>&1 || fail "purge"
[ ! -e /var/lib/quizmaro-server ] || fail "server data left after purge"
echo "removed and purged"
echo "ALL CHECKS PASSED"
EOF
chmod +x "$root/root/check.sh"
unshare --mount --propagation private bash -c "
  mount -t proc proc '$root/proc' && mount --rbind /dev '$root/dev' && mount -t sysfs sysfs '$root/sys' &&
  mount -t tmpfs tmpfs '$root/tmp' && chroot '$root' /root/check.sh; status=\$?
  cp '$root'/tmp/*.png '$root'/tmp/server.log '$root'/tmp/session.log '$out/' 2>/dev/null; exit \$status" \
  | tee "$out/check.log"
grep -q "ALL CHECKS PASSED" "$out/check.log"
