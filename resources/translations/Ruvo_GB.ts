<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="de_DE">
<context>
    <name>AddressDB</name>
    <message>
        <source>Dem Verein sind noch Sportler zugeordnet!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Anprechpartner:</source>
        <translation>Contact:</translation>
    </message>
    <message>
        <source>Fachwart:</source>
        <translation>Official:</translation>
    </message>
    <message>
        <source>Str.:</source>
        <translation>Street:</translation>
    </message>
    <message>
        <source>PLZ:</source>
        <translation>Postcode:</translation>
    </message>
    <message>
        <source>Ort:</source>
        <translation>Town:</translation>
    </message>
    <message>
        <source>Tel.:</source>
        <translation>Phone:</translation>
    </message>
    <message>
        <source>Fax.:</source>
        <translation>Fax:</translation>
    </message>
    <message>
        <source>Email:</source>
        <translation>E-mail:</translation>
    </message>
    <message>
        <source>Starter</source>
        <translation>Starter</translation>
    </message>
    <message>
        <source>Nachname:</source>
        <translation>Last name:</translation>
    </message>
    <message>
        <source>Vorname:</source>
        <translation>First name:</translation>
    </message>
    <message>
        <source>geboren:</source>
        <translation>born:</translation>
    </message>
    <message>
        <source>m</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>w</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sportler</source>
        <translation>Athlete</translation>
    </message>
    <message>
        <source>Jahrgang</source>
        <translation>Year of birth</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Nation</source>
        <translation>Nation</translation>
    </message>
</context>
<context>
    <name>ApplicationWindow</name>
    <message>
        <source>Datei</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Neu</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Import...</source>
        <translation>Import...</translation>
    </message>
    <message>
        <source>Verbinden...</source>
        <translation>Connect...</translation>
    </message>
    <message>
        <source>Vergleichen...</source>
        <translation>Compare...</translation>
    </message>
    <message>
        <source>Schützen...</source>
        <translation>Protect...</translation>
    </message>
    <message>
        <source>Export...</source>
        <translation>Export...</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Einstellungen</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Schrift</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Style</translation>
    </message>
    <message>
        <source>Vordergrund</source>
        <translation>Foreground</translation>
    </message>
    <message>
        <source>Hintergrund</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>Tastenbelegung</source>
        <translation>Key bindings</translation>
    </message>
    <message>
        <source>Fullscreen</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>Namen Format</source>
        <translation>Name format</translation>
    </message>
    <message>
        <source>Dezimal Trennzeichen</source>
        <translation>Decimal separator</translation>
    </message>
    <message>
        <source>,  (Komma)</source>
        <translation>,  (comma)</translation>
    </message>
    <message>
        <source>.  (Punkt)</source>
        <translation>.  (point)</translation>
    </message>
    <message>
        <source>Startgemeinschaften ...</source>
        <translation>Start communities ...</translation>
    </message>
    <message>
        <source>Mannschaften U13/U11</source>
        <translation>Teams U13/U11</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Layout</translation>
    </message>
    <message>
        <source>Jury</source>
        <translation>Jury</translation>
    </message>
    <message>
        <source>aktuelle Übung</source>
        <translation>current exercise</translation>
    </message>
    <message>
        <source>Netzwerkwarnungen</source>
        <translation>Network warnings</translation>
    </message>
    <message>
        <source>Aktualisierung</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Stammverein</source>
        <translation>Home club</translation>
    </message>
    <message>
        <source>Internetzugriff</source>
        <translation>Internet access</translation>
    </message>
    <message>
        <source>Netzwerk Bugfix</source>
        <translation>Network bugfix</translation>
    </message>
    <message>
        <source>Windows Bugfix</source>
        <translation>Windows bugfix</translation>
    </message>
    <message>
        <source>Werkzeuge</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>Formulare</source>
        <translation>Forms</translation>
    </message>
    <message>
        <source>alle WB prüfen</source>
        <translation>check all sheets</translation>
    </message>
    <message>
        <source>Teams melden</source>
        <translation>Enter teams</translation>
    </message>
    <message>
        <source>Netzwerk rücksetzen</source>
        <translation>Reset network</translation>
    </message>
    <message>
        <source>InternetAdapter</source>
        <translation>Internet adapter</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>Application</translation>
    </message>
    <message>
        <source>Korrigieren</source>
        <translation>Correct</translation>
    </message>
    <message>
        <source>WB Senden</source>
        <translation>Send sheet</translation>
    </message>
    <message>
        <source>Sync Dialog</source>
        <translation>Sync dialog</translation>
    </message>
    <message>
        <source>über Ruvo</source>
        <translation>about Ruvo</translation>
    </message>
    <message>
        <source>über Tolka</source>
        <translation>about Tolka</translation>
    </message>
    <message>
        <source>Tutorials</source>
        <translation>Tutorials</translation>
    </message>
    <message>
        <source>Tooltipps</source>
        <translation>Tooltips</translation>
    </message>
    <message>
        <source>Wenn Sie die &lt;b&gt;online-Hilfe&lt;/b&gt; oder die &lt;b&gt;Reglementtexte&lt;/b&gt; geöffnet haben, kann es etwas dauern, bis die Dokumente gelesen werden.&lt;br&gt;&lt;br&gt;Bei einigen wenigen Programmen z.B. &lt;b&gt;Ruvo und TolkaTraining&lt;/b&gt; müssen Sie das &lt;b&gt;Programm neu starten&lt;/b&gt; damit auch das &lt;b&gt;Hauptfenster die neue Einstellung übernimmt&lt;/b&gt;!</source>
        <translation>If you have opened the &lt;b&gt;online help&lt;/b&gt; or the &lt;b&gt;rule-book texts&lt;/b&gt;, it may take a moment until the documents are read again.&lt;br&gt;&lt;br&gt;Some programs, e.g. &lt;b&gt;Ruvo and TolkaTraining&lt;/b&gt;, need a &lt;b&gt;restart&lt;/b&gt; before the &lt;b&gt;main window takes over the new setting&lt;/b&gt;!</translation>
    </message>
    <message>
        <source>Sprache</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Möchten Sie diese Einstellung in Zukunft immer verwenden?</source>
        <translation>Do you want to use this setting from now on?</translation>
    </message>
    <message>
        <source>Zur Zeit ist die Windows &lt;b&gt;Problemlösung&lt;/b&gt; aktive.&lt;br&gt;Wollen Sie diese nun wieder &lt;b&gt;deaktivieren&lt;/b&gt;?</source>
        <translation>The Windows &lt;b&gt;workaround&lt;/b&gt; is active at the moment.&lt;br&gt;Do you want to &lt;b&gt;deactivate&lt;/b&gt; it now?</translation>
    </message>
    <message>
        <source>Unter Windows gibt es gelegentlich Probleme mit dem Dateizugriff.&lt;br&gt;Wollen Sie die Windows &lt;b&gt;Problemlösung aktivieren&lt;/b&gt;?</source>
        <translation>Under Windows there are occasional problems with file access.&lt;br&gt;Do you want to &lt;b&gt;activate the Windows workaround&lt;/b&gt;?</translation>
    </message>
    <message>
        <source>&lt;br&gt;&lt;br&gt;Sie müssen das &lt;b&gt;Programm neu starten&lt;/b&gt;, damit die Änderung aktiv wird.</source>
        <translation>&lt;br&gt;&lt;br&gt;You must &lt;b&gt;restart the program&lt;/b&gt; for the change to take effect.</translation>
    </message>
    <message>
        <source>Toucheingabe</source>
        <translation>Touch input</translation>
    </message>
    <message>
        <source>Ihr PC verfügt über einen Touchbildschirm.&lt;br&gt;&lt;br&gt; Jedoch konnte das benötigte plugin für die &lt;b&gt;virturelle Tastatur nicht gefunden&lt;/b&gt; werden!&lt;br&gt;Entweder die &lt;b&gt;Installation war unvollständig&lt;/b&gt;, oder auf dem PC befindet sich noch eine &lt;b&gt;andere QT Installation&lt;/b&gt; (die irrtümlicher Weise verwendet wird).&lt;br&gt;&lt;br&gt;Die Toucheingabe ist somit leider nicht möglich.</source>
        <translation>Your PC has a touch screen.&lt;br&gt;&lt;br&gt; However, the plugin needed for the &lt;b&gt;virtual keyboard could not be found&lt;/b&gt;!&lt;br&gt;Either the &lt;b&gt;installation is incomplete&lt;/b&gt;, or there is &lt;b&gt;another Qt installation&lt;/b&gt; on the PC (which is used by mistake).&lt;br&gt;&lt;br&gt;Touch input is therefore not possible.</translation>
    </message>
    <message>
        <source>Die &lt;b&gt;Sprachauswahl&lt;/b&gt; konnte &lt;b&gt;nicht gefunden&lt;/b&gt; werden!&lt;br&gt;Wahrscheinlich ist die Installation fehlerhaft.&lt;br&gt;&lt;br&gt;The needed &lt;b&gt;language information could not be found&lt;/b&gt;!&lt;br&gt;Your installation seems to be damaged.</source>
        <translation>The &lt;b&gt;language choice&lt;/b&gt; could &lt;b&gt;not be found&lt;/b&gt;!&lt;br&gt;The installation is probably damaged.&lt;br&gt;&lt;br&gt;The needed &lt;b&gt;language information could not be found&lt;/b&gt;!&lt;br&gt;Your installation seems to be damaged.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Das Reglement kann nicht geöffnet werden!&lt;/b&gt;&lt;br&gt;&lt;br&gt;Wahrscheinlich: &lt;ul&gt;&lt;li&gt;ist Ihr Installation fehlerhaft!!&lt;/li&gt;&lt;li&gt;wird die ausgewählte Sprache nicht mehr unterstützt&lt;/li&gt;&lt;/ul&gt;&lt;br&gt;&lt;b&gt;Wählen Sie unbedingt eine andere Sprache!&lt;/b&gt;</source>
        <translation>&lt;b&gt;The rule book cannot be opened!&lt;/b&gt;&lt;br&gt;&lt;br&gt;Probably: &lt;ul&gt;&lt;li&gt;your installation is damaged!!&lt;/li&gt;&lt;li&gt;the chosen language is no longer supported&lt;/li&gt;&lt;/ul&gt;&lt;br&gt;&lt;b&gt;Please choose another language!&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;&lt;font color=#FF0000&gt;Das Reglement ist wahrscheinlich nicht mehr gültig!&lt;/font&gt;&lt;br&gt;&lt;br&gt;Bitte aktualisieren Sie die Software!&lt;/b&gt;</source>
        <translation>&lt;b&gt;&lt;font color=#FF0000&gt;The rule book is probably no longer valid!&lt;/font&gt;&lt;br&gt;&lt;br&gt;Please update the software!&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Das Datum ihres Rechner ist wesentlich älter als das Reglement!&lt;br&gt;&lt;br&gt;Ist &lt;b&gt;heute&lt;/b&gt; wirklich der &lt;b&gt;&lt;font color=#FF0000&gt;%1&lt;/font&gt;&lt;/b&gt;?</source>
        <translation>The date of your computer is much older than the rule book!&lt;br&gt;&lt;br&gt;Is &lt;b&gt;today&lt;/b&gt; really &lt;b&gt;&lt;font color=#FF0000&gt;%1&lt;/font&gt;&lt;/b&gt;?</translation>
    </message>
</context>
<context>
    <name>HelpViewer</name>
    <message>
        <source>Suchtext:  </source>
        <translation>Search text:  </translation>
    </message>
</context>
<context>
    <name>LumoBaseText</name>
    <message>
        <source>Duplizieren</source>
        <translation>Duplicate</translation>
    </message>
    <message>
        <source>Bearbeiten</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Reglement</source>
        <translation>Rule book</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Browse...</translation>
    </message>
    <message>
        <source>Prüfen</source>
        <translation>Check</translation>
    </message>
    <message>
        <source>DE</source>
        <translation>GB</translation>
    </message>
</context>
<context>
    <name>MeldeImportEngine</name>
    <message>
        <source>Für den Sportler &lt;b&gt;%1&lt;/b&gt; ist nicht die &lt;b&gt;11-stellige UCI-ID&lt;/b&gt; als Lizenz hinterlegt!&lt;br&gt;&lt;br&gt;Bitte korrigieren Sie dies!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are sure you want to delete &apos;%1&apos;?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QLineEdit</name>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QMessageBox</name>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About Qt</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Discard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Abort</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QPrintPreviewDialog</name>
    <message>
        <source>Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print Preview</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QPrintWidget</name>
    <message>
        <source>Printer</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Wertungsbogen</name>
    <message>
        <source>Wertungsbogen</source>
        <translation>Routine sheet</translation>
    </message>
    <message>
        <source>Trainingsbogen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wertungsblatt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>für Kunstradsport-Wettbewerbe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UCI-ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wettbewerber</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pers. Bestl:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pkt.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>am:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Verband:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Verein:</source>
        <translation>Club:</translation>
    </message>
    <message>
        <source>Wettbewerb:</source>
        <translation>Competition:</translation>
    </message>
    <message>
        <source>Datum/Ort:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Veranstalter:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disziplin:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Startnummer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lfd.
Nr.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Übungs
Nr.</source>
        <translation>Exercise
No.</translation>
    </message>
    <message>
        <source>Übungstext</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Punkt-
Wert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Takt-
Punkte</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Schwierigkeit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ausführung
Zeichen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ausführung</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wertungsbogen geprüft von:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unterschrift</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ansager:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Schreiber:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chief:</source>
        <translation>Chief:</translation>
    </message>
    <message>
        <source>SCHWIERIGKEITS-PUNKTE:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>+ Taktische Punkte:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GESAMTPUNKTE:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ERGEBNIS:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>+ Ergebnis Jury 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>+ Ergebnis Jury 3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Jury 1 + 2 (+ 3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Abzug Ausführung:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Abzug Schwierigkeit:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ausgefahren:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gesamtabzug:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>: 2 oder 3 =</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Punkte</source>
        <translation>Points</translation>
    </message>
    <message>
        <source>aufgestellt:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WB Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prüfsumme:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sportler Nummer %1 nicht in der Datenbank!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mehrfach enthalten</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hat falsches Geschlecht</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ist von anderem Verein</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>zu wenig Sportler</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>zu viele Sportler</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>kein/falscher Jahrgang (Alter=%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Altersklasse nicht getestet --- no Reglement-Database</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keine gemeinsame Altersklasse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Altersklasse korrigiert auf &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Übung %1 bis %2 nicht definiert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Übung &apos;%1&apos; von anderer Disziplin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Übung %1 auf einem Rad &apos;%2&apos; nach Übung auf zwei Rädern.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Übung %1 auf einem Rad &apos;%2&apos; vor Übung auf zwei Rädern.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Übung %1 auf zwei Rädern &apos;%2&apos; nach Übung auf einem Rad.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Übungsgruppe &apos;%1&apos; mehrfach enthalten (%2 + %3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Übung %1 nach der Schlußübung!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Übungen nicht getestet --- no Reglement-Database</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mehr als die erlaubten %1 Übungen definiert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mehr als die erlaubten %1 Übungen auf einem Rad</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>weniger als die erforderlichen %1 Übungen auf einem Rad</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>keine Übung auf zwei Rädern</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nr %1: Übung &apos;%2&apos; nicht im Reglement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Übergänge nicht getestet --- no Reglement-Database</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reglement-Database Fehler</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Übung %1 &apos;%2&apos; --- keine/falsche Folgeübung</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Einzeln nicht getestet --- no Reglement-Database</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Standdrehungen nicht getestet --- no Reglement-Database</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;Einzeln&apos; gibt es erst ab 2008</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mehr als die erlaubten %1 Einzel Übungen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mehr als die erlaubten %1 Standdrehungen</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ApplicationWindow</name>
    <message>
        <source>Für die &lt;b&gt;Tutorials&lt;/b&gt; ist keine Internetadresse eingestellt.&lt;br&gt;&lt;br&gt;Tragen Sie die Adresse der Tutorials in den Benutzereinstellungen unter &apos;%1&apos; ein.</source>
        <translation>No web address is set for the &lt;b&gt;tutorials&lt;/b&gt;.&lt;br&gt;&lt;br&gt;Enter the address of the tutorials in the user settings under &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>Die Tutorials unter &apos;&lt;b&gt;%1&lt;/b&gt;&apos; konnten nicht geöffnet werden.&lt;br&gt;&lt;br&gt;Bitte prüfen Sie die Adresse und ob ein Web-Browser eingerichtet ist.</source>
        <translation>The tutorials at &apos;&lt;b&gt;%1&lt;/b&gt;&apos; could not be opened.&lt;br&gt;&lt;br&gt;Please check the address and whether a web browser is set up.</translation>
    </message>
</context>
<context>
    <name>DateiDialog</name>
    <message>
        <source>%1 Import Dialog</source>
        <translation>%1 Import Dialog</translation>
    </message>
    <message>
        <source>%1 Export Dialog</source>
        <translation>%1 Export Dialog</translation>
    </message>
</context>
<context>
    <name>HelpViewer</name>
    <message>
        <source>%1 HelpViewer</source>
        <translation>%1 HelpViewer</translation>
    </message>
</context>
</TS>
