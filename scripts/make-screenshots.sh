#!/usr/bin/env bash
# Takes the pictures of the user guide (src/help/pages/images/{ru,en}/) and of the AppStream metadata
# (data/screenshots/) from the real program: a Release build, copied into a temporary folder with a sample database
# in each language, run under a virtual X server (xvfb-run) with a small driver loaded into it (see screenshots/)
# that brings up each window and photographs it with ImageMagick's `import`. Rerun it when the windows change; the
# program is rebuilt afterwards so that the guide carries the new pictures.
# With a build folder as argument (one configured from this source tree), its program is used instead.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
for tool in xvfb-run import pngquant; do
    command -v "$tool" >/dev/null || { echo "make-screenshots.sh needs $tool" >&2; exit 1; }
done

build="${1:-}"
if [ -z "$build" ]; then
    build="$root/build/release-package"
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORSEL_BUILD_TESTS=OFF -DVORSEL_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target vorsel -j "$(nproc)" >/dev/null

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
# shellcheck disable=SC2046
g++ -std=c++17 -O1 -fPIC -shared -o "$tmp/driver.so" "$root/scripts/screenshots/screenshot_driver.cpp" \
    $(pkg-config --cflags --libs Qt6Widgets Qt6Test)

sample() { # LANGUAGE: a small school
    if [ "$1" = ru ]; then
        cat <<'XML'
<baza>
<room1 number="101" name="Кабинет математики" description="Второй этаж, окна во двор" person="Иванова А. П."><object1 number="0001045" name="Парта ученическая" description="Двухместная, регулируемая" person="Иванова А. П."/><object2 number="0001046" name="Стул ученический" description="Синий" person="Иванова А. П."/><object3 number="0001050" name="Доска меловая" description="Трёхстворчатая" person="Иванова А. П."/></room1>
<room2 number="102" name="Кабинет информатики" description="Второй этаж, 12 рабочих мест" person="Петров С. И."><object1 number="0002001" name="Компьютер учителя" description="Системный блок и монитор 24&quot;" person="Петров С. И."/><object2 number="0002002" name="Проектор" description="На потолочном креплении" person="Петров С. И."/><object3 number="0002003" name="Интерактивная доска" description="Размер 78&quot;" person="Петров С. И."/><object4 number="0002004" name="Стул ученический" description="Серый" person="Петров С. И."/><object5 number="0002005" name="Принтер лазерный" description="Чёрно-белый" person="Петров С. И."/></room2>
<room3 number="103" name="Кабинет физики" description="Второй этаж, с лаборантской" person="Сидорова Е. В."><object1 number="0003001" name="Стол демонстрационный" description="С подводом воды" person="Сидорова Е. В."/><object2 number="0003002" name="Стул ученический" description="Синий" person="Сидорова Е. В."/></room3>
<room4 number="201" name="Библиотека" description="Третий этаж" person="Кузнецова О. Н."><object1 number="0004001" name="Стеллаж книжный" description="Металлический" person="Кузнецова О. Н."/></room4>
<room5 number="202" name="Учительская" description="Третий этаж" person="Морозов Д. А."><object1 number="0005001" name="Шкаф для документов" description="С замком" person="Морозов Д. А."/></room5>
<room6 number="203" name="Спортивный зал" description="Первый этаж" person="Волков И. С."><object1 number="0006001" name="Мат гимнастический" description="Синий, 2 × 1 м" person="Волков И. С."/></room6>
</baza>
XML
    else
        cat <<'XML'
<baza>
<room1 number="101" name="Mathematics" description="First floor, courtyard side" person="Anna Brown"><object1 number="0001045" name="Pupil's desk" description="Double, adjustable" person="Anna Brown"/><object2 number="0001046" name="Pupil's chair" description="Blue" person="Anna Brown"/><object3 number="0001050" name="Chalkboard" description="Three panels" person="Anna Brown"/></room1>
<room2 number="102" name="Computer room" description="First floor, 12 places" person="Sam Peterson"><object1 number="0002001" name="Teacher's computer" description="Tower and 24&quot; screen" person="Sam Peterson"/><object2 number="0002002" name="Projector" description="Ceiling mount" person="Sam Peterson"/><object3 number="0002003" name="Interactive whiteboard" description="78&quot;" person="Sam Peterson"/><object4 number="0002004" name="Pupil's chair" description="Grey" person="Sam Peterson"/><object5 number="0002005" name="Laser printer" description="Black and white" person="Sam Peterson"/></room2>
<room3 number="103" name="Physics" description="First floor, with a prep room" person="Emma Sidney"><object1 number="0003001" name="Demonstration table" description="With water supply" person="Emma Sidney"/><object2 number="0003002" name="Pupil's chair" description="Blue" person="Emma Sidney"/></room3>
<room4 number="201" name="Library" description="Second floor" person="Olga Smith"><object1 number="0004001" name="Bookcase" description="Metal" person="Olga Smith"/></room4>
<room5 number="202" name="Staff room" description="Second floor" person="David Moore"><object1 number="0005001" name="Filing cabinet" description="Lockable" person="David Moore"/></room5>
<room6 number="203" name="Gym" description="Ground floor" person="Ian Wolf"><object1 number="0006001" name="Gymnastics mat" description="Blue, 2 × 1 m" person="Ian Wolf"/></room6>
</baza>
XML
    fi
}

for language in ru en; do
    run="$tmp/$language"
    mkdir -p "$run/bin" "$run/shots" "$run/home"
    chmod 700 "$run/home"
    # A copy outside any install keeps its settings beside itself, which is how each run gets its own.
    cp "$build/vorsel" "$run/bin/vorsel"
    name=Russian; query="Стул"
    if [ "$language" = en ]; then name=English; query="chair"; fi
    printf '[Other]\nLanguage=%s\nAutosave=1\nBackup=0\nStart=1\n' "$name" >"$run/bin/settings.ini"
    sample "$language" >"$run/school.xml"
    for file in "" "$run/school.xml"; do
        env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$run/home" XDG_RUNTIME_DIR="$run/home" \
            VORSEL_SHOTS="$run/shots" VORSEL_SHOTS_QUERY="$query" LD_PRELOAD="$tmp/driver.so" \
            timeout 120 xvfb-run -a -s "-screen 0 1024x768x24" "$run/bin/vorsel" $file
    done
    out="$root/src/help/pages/images/$language"
    mkdir -p "$out"
    for shot in "$run"/shots/*.png; do
        # A palette of 256 colours keeps the pictures small and the text sharp.
        pngquant --force --skip-if-larger --strip --output "$out/$(basename "$shot")" 256 "$shot" \
            || cp "$shot" "$out/$(basename "$shot")"
    done
done
mkdir -p "$root/data/screenshots"
cp "$root/src/help/pages/images/en/main-window.png" "$root/src/help/pages/images/en/search-window.png" \
    "$root/data/screenshots/"
ls -l "$root"/src/help/pages/images/*/ "$root/data/screenshots/"
