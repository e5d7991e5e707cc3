// The help page the program opens in the user's browser.
#include "ServerCore.h"

namespace qm::server {

// Builds no text at run time: it returns one fixed HTML document, so every call gives the same
// bytes. The page needs nothing besides itself. Its styles sit in the inline style block, and it
// loads no script, stylesheet or image. The eight nav links each point at the id of one of the
// eight sections ("#test" to "dane"), so a section added, removed or renamed needs its link
// changed with it.
std::string helpPageHtml()
{
    // A raw literal with the "html" delimiter holds the page. The many double quotes in the
    // attributes and CSS need no escaping, and only the sequence )html" ends the text, so the page
    // may contain )" freely. The meta tag declares utf-8, while the text holds non-ASCII
    // characters such as Polish letters, arrows and ⚑. The returned bytes match that declaration
    // only when string literals are encoded as UTF-8.
    return R"html(<!DOCTYPE html>
<html lang="pl">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Quizmaro 2012 – pomoc</title>
<style>
  :root { --accent: #1f5f99; --soft: #eef4fa; --text: #1d2630; }
  * { box-sizing: border-box; }
  body { margin: 0; font: 16px/1.6 "Segoe UI", Tahoma, "DejaVu Sans", sans-serif; color: var(--text); background: #f6f7f9; }
  header { background: linear-gradient(135deg, #1f5f99, #2d7fc4); color: #fff; padding: 2.2rem 1.5rem 1.8rem; }
  header h1 { margin: 0 0 .3rem; font-size: 2rem; letter-spacing: .02em; }
  header p { margin: 0; opacity: .9; }
  nav { background: #fff; border-bottom: 1px solid #dde3ea; padding: .6rem 1.5rem; }
  nav a { color: var(--accent); text-decoration: none; margin-right: 1.2rem; font-weight: 600; }
  nav a:hover { text-decoration: underline; }
  main { max-width: 52rem; margin: 0 auto; padding: 1.5rem; }
  section { background: #fff; border: 1px solid #dde3ea; border-radius: 8px; padding: 1.2rem 1.5rem; margin-bottom: 1.2rem; }
  h2 { color: var(--accent); margin-top: 0; font-size: 1.3rem; }
  .facts { display: flex; flex-wrap: wrap; gap: .8rem; margin: .8rem 0; }
  .fact { flex: 1 1 10rem; background: var(--soft); border-radius: 6px; padding: .7rem 1rem; text-align: center; }
  .fact strong { display: block; font-size: 1.6rem; color: var(--accent); }
  .note { border-left: 4px solid var(--accent); background: var(--soft); padding: .6rem 1rem; border-radius: 0 6px 6px 0; }
  kbd { font: .85em "DejaVu Sans Mono", monospace; border: 1px solid #b8c2cc; border-bottom-width: 2px; border-radius: 4px; padding: 0 .35em; background: #fbfcfd; }
  footer { text-align: center; color: #6b7682; font-size: .85rem; padding: 1rem 0 2rem; }
</style>
</head>
<body>
<header>
  <h1>Quizmaro 2012</h1>
  <p>Program do nauki i sprawdzianu przed egzaminem pisemnym na egzaminatora prawa jazdy.</p>
</header>
<nav>
  <a href="#test">Test</a>
  <a href="#nauka">Nauka</a>
  <a href="#aktualizacja">Aktualizacja bazy</a>
  <a href="#zgloszenia">Zgłaszanie błędów</a>
  <a href="#wyniki">Wyniki i powtórki</a>
  <a href="#wyglad">Wygląd</a>
  <a href="#klawisze">Klawisze</a>
  <a href="#dane">Co program wysyła</a>
</nav>
<main>
  <section id="test">
    <h2>Test egzaminacyjny</h2>
    <p>Tryb testu odwzorowuje egzamin: program losuje pytania z sześciu grup tematycznych w stałych proporcjach.
       Każde pytanie ma odpowiedzi A, B i C, a poprawna może być dowolna ich kombinacja – zaznacz wszystkie właściwe.</p>
    <div class="facts">
      <div class="fact"><strong>20 pytań</strong>w każdym teście</div>
      <div class="fact"><strong>30 minut</strong>na rozwiązanie</div>
      <div class="fact"><strong>maks. 3 błędy</strong>aby zdać</div>
    </div>
    <p>Między pytaniami możesz swobodnie przechodzić i zmieniać odpowiedzi. Test kończy się na Twoje polecenie
       albo po upływie czasu. Program pokazuje wtedy wynik oraz poprawne odpowiedzi do pytań, w których popełniłeś błąd.
       Podsumowanie ostatniego testu zobaczysz także w oknie głównym.</p>
    <p>Mapa pytań – 20 przycisków z numerami pozycji – pokazuje, na które pytania już odpowiedziałeś i które jest
       teraz na ekranie; kliknięcie numeru przenosi do tego pytania. Przycisk <strong>Oznacz</strong> (lub klawisz
       <kbd>F</kbd>) oznacza bieżące pytanie, by do niego wrócić: jego numer na mapie dostaje żółte tło i znaczek ⚑,
       a <strong>Usuń oznaczenie</strong> zdejmuje znak. Gdy kończysz test, program przypomina, które pytania
       oznaczyłeś. Nowy test zaczyna się bez oznaczeń.</p>
    <p>Po ocenie testu przy pytaniach, do których baza ma objaśnienie, pod mapą pojawiają się
       <strong>Uwagi dodatkowe</strong> – obok Twojej odpowiedzi i odpowiedzi poprawnej.</p>
  </section>
  <section id="nauka">
    <h2>Tryb nauki</h2>
    <p>W trybie nauki masz dostęp do wszystkich pytań z bazy. Możesz przechodzić do kolejnych pytań, wybrać pytanie
       po numerze lub przejść na początek wybranej grupy tematycznej. Po zaznaczeniu odpowiedzi sprawdzisz, czy jest
       poprawna, a przy wielu pytaniach przeczytasz dodatkowe uwagi wyjaśniające (po błędnej odpowiedzi od razu, po
       dobrej przyciskiem „Pokaż objaśnienie”). Pole „Szukaj” znajduje pytania po słowach, bez względu na wielkość
       liter i polskie znaki, a filtr pokazuje tylko pytania bez odpowiedzi albo z błędami.</p>
  </section>
  <section id="aktualizacja">
    <h2>Aktualizacja bazy pytań</h2>
    <p>Kliknij w oknie głównym przycisk aktualizacji bazy danych. Program sprawdzi na serwerze, czy jest dostępna nowsza
       baza pytań, pobierze ją i zastąpi dotychczasowy plik <code>baza.db</code>. Po udanej aktualizacji uruchom program ponownie.</p>
    <p class="note">Przy każdym uruchomieniu program sam sprawdza, czy jest dostępna nowa wersja programu lub bazy pytań,
       i wyświetla o tym krótkie powiadomienie. Jeśli aktualizacja się nie powiedzie, sprawdź połączenie z internetem
       oraz ustawienia zapory sieciowej (firewall).</p>
  </section>
  <section id="zgloszenia">
    <h2>Zgłaszanie błędów</h2>
    <p>Zauważyłeś błąd w programie lub w treści pytania, albo masz propozycję zmian? Użyj okna raportowania błędów –
       z okna głównego, a w teście i w trybie nauki przyciskiem zgłoszenia błędu w bieżącym pytaniu (numer pytania
       zostanie wpisany automatycznie).</p>
    <p>Treść zgłoszenia musi mieć od 10 do 500 znaków. Z jednej instalacji można wysłać ograniczoną liczbę zgłoszeń na dobę.
       Zanim zgłosisz błąd w pytaniu, zaktualizuj bazę pytań – być może został już poprawiony.</p>
  </section>
  <section id="wyniki">
    <h2>Wyniki i powtórki</h2>
    <p>Przycisk wyników w oknie głównym (słupki, obok przycisku NAUKA) otwiera okno z historią: każdy ukończony
       lub przerwany test z datą, wynikiem, liczbą błędów i wykorzystanym czasem, wykres błędów w kolejnych testach
       na tle granicy zaliczenia, odsetek błędnych odpowiedzi w każdej grupie oraz pytania, w których najczęściej się mylisz.
       Testy z wcześniejszych baz są w tabeli wyszarzone.</p>
    <p>Przycisk <strong>Powtórka błędów</strong> otwiera tryb nauki tylko z pytaniami, na które odpowiedziałeś błędnie
       i których od tego czasu nie rozwiązałeś poprawnie. <strong>Wyczyść historię</strong> usuwa wszystkie zapisane
       wyniki – program najpierw pyta, a domyślną odpowiedzią jest „Nie”.</p>
    <p>Pytanie jest rozpoznawane po treści, więc po aktualizacji bazy pytanie o niezmienionej treści zachowuje swoją
       historię, nawet jeśli dostało inny numer.</p>
    <p>Każdy zapisany test możesz obejrzeć ponownie: kliknij dwukrotnie jego wiersz w tabeli, naciśnij na nim
       <kbd>Enter</kbd> albo zaznacz go i naciśnij <strong>Przejrzyj test</strong>. Otworzy się przegląd testu
       z Twoimi odpowiedziami, poprawnymi odpowiedziami i uwagami – tylko do odczytu. Przyciski <strong>Drukuj…</strong>
       i <strong>Zapisz PDF…</strong> pod tabelą drukują lub zapisują przegląd zaznaczonego testu, a te same przyciski
       przy liście pytań do nauki – tę listę z poprawnymi odpowiedziami, uwagami i ilustracjami.</p>
    <p class="note">Szare wiersze to testy z wcześniejszych baz, kursywa oznacza testy przerwane przed oceną. Na wykresie
       błędów zaznaczony test jest otoczony kółkiem, a po wskazaniu punktu myszą zobaczysz datę, godzinę i liczbę
       błędów testu, a gdy jednego dnia rozwiązałeś kilka testów – także, który to był test tego dnia.</p>
  </section>
  <section id="wyglad">
    <h2>Wygląd i wysoki kontrast</h2>
    <p>Jeśli kolory programu są dla Ciebie za mało wyraźne, zaznacz w oknie głównym pole <strong>Wysoki kontrast</strong>.
       Od następnego uruchomienia wszystkie okna będą czarno-białe, a każdy tekst wyraźnie odcięty od tła.
       Wybór jest zapisany w pliku <code>wyglad.ini</code> w tym samym folderze co historia wyników; aby wrócić do
       zwykłego wyglądu, odznacz pole i uruchom program ponownie.</p>
    <p>Każde okno otwiera się na środku okna, z którego je otworzyłeś.</p>
  </section>
  <section id="klawisze">
    <h2>Klawisze</h2>
    <ul>
      <li><kbd>←</kbd> i <kbd>→</kbd> (lub <kbd>Page Up</kbd> i <kbd>Page Down</kbd>) – poprzednie i następne pytanie w teście i w trybie nauki;</li>
      <li><kbd>A</kbd>, <kbd>B</kbd>, <kbd>C</kbd> – zaznaczenie lub odznaczenie odpowiedzi;</li>
      <li><kbd>F</kbd> – oznaczenie bieżącego pytania w teście, by do niego wrócić, albo zdjęcie oznaczenia;</li>
      <li><kbd>S</kbd> – sprawdzenie odpowiedzi w trybie nauki;</li>
      <li><kbd>Enter</kbd> lub dwukrotne kliknięcie wiersza w tabeli testów w oknie wyników – przegląd tego testu;</li>
      <li><kbd>Tab</kbd> – przejście do kolejnego przycisku, <kbd>Spacja</kbd> lub <kbd>Enter</kbd> – naciśnięcie go;</li>
      <li><kbd>Ctrl</kbd>+<kbd>F</kbd> – szukanie pytań w trybie nauki (po słowach z pytania, odpowiedzi i uwag);</li>
      <li><kbd>Ctrl</kbd>+<kbd>G</kbd> i <kbd>Ctrl</kbd>+<kbd>N</kbd> – lista grup i lista numerów pytań w trybie nauki.</li>
    </ul>
  </section>
  <section id="dane">
    <h2>Co program wysyła</h2>
    <p>Przy każdym uruchomieniu program wysyła na serwer producenta: identyfikator instalacji (skrót, z którego nie da
       się odczytać danych komputera), <strong>nazwę użytkownika systemu</strong>, wersję programu i bazy pytań oraz
       folder, w którym leży baza. Zgłoszenie błędu zawiera dodatkowo numer pytania i wpisaną treść. Sprawdzenie
       aktualizacji wysyła identyfikator i obie wersje.</p>
    <p>Historia wyników zostaje na Twoim komputerze, w pliku <code>historia.db</code> w folderze
       <code>~/.local/share/quizmaro/</code> (lub <code>$XDG_DATA_HOME/quizmaro/</code>), i nigdy nie jest wysyłana.</p>
  </section>
</main>
<footer>Quizmaro 2012 · Dziękujemy za korzystanie z programu.</footer>
</body>
</html>
)html";
}

}  // namespace qm::server
