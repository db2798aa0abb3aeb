<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="de_DE">
<context>
    <name>AddressDB</name>
    <message>
        <source>Dem Verein sind noch Sportler zugeordnet!</source>
        <translation type="unfinished" />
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
        <translation type="unfinished" />
    </message>
    <message>
        <source>w</source>
        <translation type="unfinished" />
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
<message>
        <source>Für die &lt;b&gt;Tutorials&lt;/b&gt; ist keine Internetadresse eingestellt.&lt;br&gt;&lt;br&gt;Tragen Sie die Adresse der Tutorials in den Benutzereinstellungen unter '%1' ein.</source>
        <translation>No web address is set for the &lt;b&gt;tutorials&lt;/b&gt;.&lt;br&gt;&lt;br&gt;Enter the address of the tutorials in the user settings under '%1'.</translation>
    </message>
    <message>
        <source>Die Tutorials unter '&lt;b&gt;%1&lt;/b&gt;' konnten nicht geöffnet werden.&lt;br&gt;&lt;br&gt;Bitte prüfen Sie die Adresse und ob ein Web-Browser eingerichtet ist.</source>
        <translation>The tutorials at '&lt;b&gt;%1&lt;/b&gt;' could not be opened.&lt;br&gt;&lt;br&gt;Please check the address and whether a web browser is set up.</translation>
    </message>
</context>
<context>
    <name>HelpViewer</name>
    <message>
        <source>Suchtext:  </source>
        <translation>Search text:  </translation>
    </message>
<message>
        <source>%1 HelpViewer</source>
        <translation>%1 HelpViewer</translation>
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
        <translation type="unfinished" />
    </message>
<message>
        <source>Die Meldung enthält einen Verein ohne Namen.</source>
        <translation>The entry holds a club without a name.</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Are sure you want to delete '%1'?</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>QLineEdit</name>
    <message>
        <source>Delete</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>QMessageBox</name>
    <message>
        <source>Help</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>About Qt</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>Save</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Discard</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Ok</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Abort</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>QPrintPreviewDialog</name>
    <message>
        <source>Print</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Print Preview</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>QPrintWidget</name>
    <message>
        <source>Printer</source>
        <translation type="unfinished" />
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
        <translation type="unfinished" />
    </message>
    <message>
        <source>Wertungsblatt</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>für Kunstradsport-Wettbewerbe</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>UCI-ID</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Wettbewerber</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Pers. Bestl:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Pkt.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>am:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>in</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Verband:</source>
        <translation type="unfinished" />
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
        <translation type="unfinished" />
    </message>
    <message>
        <source>Veranstalter:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Disziplin:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Startnummer</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Lfd.
Nr.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Übungs
Nr.</source>
        <translation>Exercise
No.</translation>
    </message>
    <message>
        <source>Übungstext</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Punkt-
Wert</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Takt-
Punkte</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Schwierigkeit</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Ausführung
Zeichen</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Ausführung</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Wertungsbogen geprüft von:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Unterschrift</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Ansager:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Schreiber:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Chief:</source>
        <translation>Chief:</translation>
    </message>
    <message>
        <source>SCHWIERIGKEITS-PUNKTE:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>+ Taktische Punkte:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>GESAMTPUNKTE:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>ERGEBNIS:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>+ Ergebnis Jury 2</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>+ Ergebnis Jury 3</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Jury 1 + 2 (+ 3)</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Abzug Ausführung:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Abzug Schwierigkeit:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>ausgefahren:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Gesamtabzug:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>: 2 oder 3 =</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Punkte</source>
        <translation>Points</translation>
    </message>
    <message>
        <source>aufgestellt:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>WB Name:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Prüfsumme:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Sportler Nummer %1 nicht in der Datenbank!</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>mehrfach enthalten</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>hat falsches Geschlecht</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>ist von anderem Verein</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>zu wenig Sportler</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>zu viele Sportler</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>kein/falscher Jahrgang (Alter=%1)</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Altersklasse nicht getestet --- no Reglement-Database</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Keine gemeinsame Altersklasse</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Altersklasse korrigiert auf '%1'</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Übung %1 bis %2 nicht definiert</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Übung '%1' von anderer Disziplin</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Übung %1 auf einem Rad '%2' nach Übung auf zwei Rädern.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Übung %1 auf einem Rad '%2' vor Übung auf zwei Rädern.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Übung %1 auf zwei Rädern '%2' nach Übung auf einem Rad.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Übungsgruppe '%1' mehrfach enthalten (%2 + %3)</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Übung %1 nach der Schlußübung!</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Übungen nicht getestet --- no Reglement-Database</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>mehr als die erlaubten %1 Übungen definiert</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>mehr als die erlaubten %1 Übungen auf einem Rad</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>weniger als die erforderlichen %1 Übungen auf einem Rad</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>keine Übung auf zwei Rädern</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Nr %1: Übung '%2' nicht im Reglement</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Übergänge nicht getestet --- no Reglement-Database</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Reglement-Database Fehler</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Übung %1 '%2' --- keine/falsche Folgeübung</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Einzeln nicht getestet --- no Reglement-Database</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Standdrehungen nicht getestet --- no Reglement-Database</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>'Einzeln' gibt es erst ab 2008</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>mehr als die erlaubten %1 Einzel Übungen</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>mehr als die erlaubten %1 Standdrehungen</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>UCIRanking</name>
    <message>
        <source>KEIN UCI-Ranking</source>
        <translation>No UCI ranking</translation>
    </message>
    <message>
        <source>Kategorie B (CLB)</source>
        <translation>Category B (CLB)</translation>
    </message>
    <message>
        <source>Kategorie A (CLA)</source>
        <translation>Category A (CLA)</translation>
    </message>
    <message>
        <source>Nationale Meisterschaft (CN)</source>
        <translation>National Championship (CN)</translation>
    </message>
    <message>
        <source>Kontinentalmeisterschaft (CC)</source>
        <translation>Continental Championship (CC)</translation>
    </message>
    <message>
        <source>Weltmeisterschaft (CM)</source>
        <translation>World Championship (CM)</translation>
    </message>
    <message>
        <source>World Cup (WC)</source>
        <translation>World Cup (WC)</translation>
    </message>
    <message>
        <source>World Cup Finale (WCF)</source>
        <translation>World Cup Final (WCF)</translation>
    </message>
</context>
<context>
    <name>ZozozNeu</name>
    <message>
        <source>neuer Wettkampf</source>
        <translation>New competition</translation>
    </message>
    <message>
        <source>Was wollen Sie &lt;b&gt;löschen?&lt;/b&gt; &lt;ul&gt;&lt;li&gt;Wertungen&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>What do you want to &lt;b&gt;delete?&lt;/b&gt; &lt;ul&gt;&lt;li&gt;Scores&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>Starter</source>
        <translation>Starters</translation>
    </message>
    <message>
        <source>Wenn die selben Starter z.B. in einer Masters Serie starten, ist es sinnvoll, die bisherigen Wertungsbogen nicht zu löschen.</source>
        <translation>When the same starters compete again, e.g. in a Masters series, it makes sense to keep the existing routine sheets.</translation>
    </message>
    <message>
        <source>Starterliste</source>
        <translation>Start list</translation>
    </message>
    <message>
        <source>Startreihenfolge</source>
        <translation>Running order</translation>
    </message>
    <message>
        <source>Wenn es sich um einen gleichartigen Wettkampf handelt, ist es sinnvoll, die Reihenfolge der Starts und die Zuordnung der Disziplinen zu den Fahrflächen beizubehalten.</source>
        <translation>For a competition of the same kind it makes sense to keep the running order and the assignment of the disciplines to the floors.</translation>
    </message>
    <message>
        <source>Wertungen</source>
        <translation>Scores</translation>
    </message>
    <message>
        <source>Sportler</source>
        <translation>Athletes</translation>
    </message>
    <message>
        <source>Vereine</source>
        <translation>Clubs</translation>
    </message>
    <message>
        <source>Es wurde &lt;b&gt;nichts gelöscht&lt;/b&gt;!&lt;br&gt;&lt;br&gt;%1</source>
        <translation>&lt;b&gt;Nothing was deleted&lt;/b&gt;!&lt;br&gt;&lt;br&gt;%1</translation>
    </message>
    <message>
        <source>Folgendes wurde &lt;b&gt;nicht gelöscht&lt;/b&gt;:&lt;ul&gt;%1&lt;/ul&gt;</source>
        <translation>The following was &lt;b&gt;not deleted&lt;/b&gt;:&lt;ul&gt;%1&lt;/ul&gt;</translation>
    </message>
</context>
<context>
    <name>WettkampfEdit</name>
    <message>
        <source>Wettbewerb</source>
        <translation>Competition</translation>
    </message>
    <message>
        <source>Sucht im &lt;b&gt;Internet&lt;/b&gt; nach &lt;b&gt;Ausschreibungen&lt;/b&gt; &lt;br&gt;für das angegebenen Datum</source>
        <translation>Searches the &lt;b&gt;Internet&lt;/b&gt; for &lt;b&gt;announcements&lt;/b&gt; &lt;br&gt;around the given date</translation>
    </message>
    <message>
        <source>Tag:</source>
        <translation>Day:</translation>
    </message>
    <message>
        <source>Ort:</source>
        <translation>Place:</translation>
    </message>
    <message>
        <source>Veranstalter:</source>
        <translation>Organiser:</translation>
    </message>
    <message>
        <source>der &lt;b&gt;Ort&lt;/b&gt; wurde geändert&lt;br&gt;</source>
        <translation>the &lt;b&gt;place&lt;/b&gt; was changed&lt;br&gt;</translation>
    </message>
    <message>
        <source>der &lt;b&gt;Veranstalter&lt;/b&gt; wurde geändert&lt;br&gt;</source>
        <translation>the &lt;b&gt;organiser&lt;/b&gt; was changed&lt;br&gt;</translation>
    </message>
    <message>
        <source>das &lt;b&gt;Datum&lt;/b&gt; wurde geändert&lt;br&gt;</source>
        <translation>the &lt;b&gt;date&lt;/b&gt; was changed&lt;br&gt;</translation>
    </message>
</context>
<context>
    <name>mysave</name>
    <message>
        <source>Speichert den ausgewählten Wettkampf</source>
        <translation>Saves the selected competition</translation>
    </message>
    <message>
        <source>Löscht den ausgewählten Wettkampf</source>
        <translation>Deletes the selected competition</translation>
    </message>
</context>
<context>
    <name>ZozozWettkampfEdit</name>
    <message>
        <source>Wettkampf</source>
        <translation>Competition</translation>
    </message>
    <message>
        <source>UCI Ranking:</source>
        <translation>UCI ranking:</translation>
    </message>
    <message>
        <source>Fahrflächen:</source>
        <translation>Floors:</translation>
    </message>
    <message>
        <source>Jurys:</source>
        <translation>Juries:</translation>
    </message>
    <message>
        <source>Quali-Wettkampf:</source>
        <translation>Qualifying competition:</translation>
    </message>
    <message>
        <source>Handwertung:</source>
        <translation>Manual scoring:</translation>
    </message>
    <message>
        <source>Zum angegebenen Wettkampfdatum ist ihr &lt;b&gt;Reglement noch nicht gültig&lt;/b&gt;!&lt;br&gt;&lt;br&gt;Wollen Sie trotzdem fortfahren?</source>
        <translation>Your &lt;b&gt;rule book is not yet valid&lt;/b&gt; on the given competition date!&lt;br&gt;&lt;br&gt;Do you want to continue anyway?</translation>
    </message>
    <message>
        <source>Die Einstellungen konnten &lt;b&gt;nicht gespeichert&lt;/b&gt; werden!&lt;br&gt;&lt;br&gt;%1</source>
        <translation>The settings could &lt;b&gt;not be saved&lt;/b&gt;!&lt;br&gt;&lt;br&gt;%1</translation>
    </message>
    <message>
        <source>Wettkampf &lt;b&gt;Name und Datum&lt;/b&gt; müssen zwingend als erstes eingegeben werden!</source>
        <translation>The competition's &lt;b&gt;name and date&lt;/b&gt; must be entered first!</translation>
    </message>
</context>
<context>
    <name>RadNetImport</name>
    <message>
        <source>Der Verein in Zeile %1 hat keinen Namen.</source>
        <translation>The club in line %1 has no name.</translation>
    </message>
</context>
<context>
    <name>XmlImport</name>
    <message>
        <source>Der Verein des %1. Wertungsbogens (Zeile %2) hat keinen Namen.</source>
        <translation>The club of routine sheet %1 (line %2) has no name.</translation>
    </message>
</context>
<context>
    <name>ZozozStartlistTree</name>
    <message>
        <source>Zeit</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Disziplin / Name</source>
        <translation>Discipline / Name</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Break</translation>
    </message>
    <message>
        <source>Pausenzeit</source>
        <translation>Break time</translation>
    </message>
    <message>
        <source>Geben Sie die Pausenzeit in Minuten ein.</source>
        <translation>Enter the break time in minutes.</translation>
    </message>
    <message>
        <source>Starter löschen</source>
        <translation>Delete starter</translation>
    </message>
    <message>
        <source>Wollen Sie den starter:&lt;b&gt; %1 &lt;/b&gt;wirklich aus dem Wettkampf &lt;b&gt;entfernen?&lt;/b&gt;</source>
        <translation>Do you really want to &lt;b&gt;remove&lt;/b&gt; the starter&lt;b&gt; %1 &lt;/b&gt;from the competition?</translation>
    </message>
    <message>
        <source>Diszi teilen</source>
        <translation>Split discipline</translation>
    </message>
    <message>
        <source>Pause entfernen</source>
        <translation>Remove break</translation>
    </message>
    <message>
        <source>sortieren</source>
        <translation>sort</translation>
    </message>
</context>
<context>
    <name>DoppelStartTable</name>
    <message>
        <source>Zeit</source>
        <translation>Time</translation>
    </message>
    <message>
        <source> Sportler</source>
        <translation> Athlete</translation>
    </message>
    <message>
        <source>Fl</source>
        <translation>Fl</translation>
    </message>
    <message>
        <source>Disziplin 1</source>
        <translation>Discipline 1</translation>
    </message>
    <message>
        <source>Disziplin 2</source>
        <translation>Discipline 2</translation>
    </message>
</context>
<context>
    <name>ZozozStarterlisteEdit</name>
    <message>
        <source>Starterliste erstellen</source>
        <translation>Create start list</translation>
    </message>
    <message>
        <source>Fläche &lt;b&gt;%1&lt;/b&gt;</source>
        <translation>Floor &lt;b&gt;%1&lt;/b&gt;</translation>
    </message>
    <message>
        <source>verteilen</source>
        <translation>distribute</translation>
    </message>
    <message>
        <source>Doppelstarts:</source>
        <translation>Double starts:</translation>
    </message>
    <message>
        <source>Ende: &lt;b&gt;%1&lt;/b&gt;</source>
        <translation>End: &lt;b&gt;%1&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Starter löschen</source>
        <translation>Delete starter</translation>
    </message>
    <message>
        <source>Für die folgenden Disziplinen liegen Meldungen vor, aber sie sind nicht im Wettkampf erlaubt.</source>
        <translation>There are entries for the following disciplines, but they are not offered in the competition.</translation>
    </message>
    <message>
        <source>(%1 Starter)</source>
        <translation>(%1 starters)</translation>
    </message>
    <message>
        <source>Diese Starter konnten nicht automatisch angepasst werden oder wurden manuell verändert!</source>
        <translation>These starters could not be adapted automatically or were changed by hand!</translation>
    </message>
    <message>
        <source>Passen Sie die Disziplinen der betroffenen Starter bitte an.</source>
        <translation>Please adapt the disciplines of these starters.</translation>
    </message>
    <message>
        <source>Disziplinen</source>
        <translation>Disciplines</translation>
    </message>
    <message>
        <source>Die Starterliste kann nicht gespeichert werden: Auf &lt;b&gt;Fläche %1&lt;/b&gt; stehen %2 Starter in %3 Einträgen (Blöcke, Pausen, einzelne Starter).&lt;br&gt;&lt;br&gt;Eine Fläche fasst höchstens %4 Starter und %4 Einträge.</source>
        <translation>The start list cannot be saved: &lt;b&gt;floor %1&lt;/b&gt; holds %2 starters in %3 items (blocks, breaks, single starters).&lt;br&gt;&lt;br&gt;A floor takes at most %4 starters and %4 items.</translation>
    </message>
    <message>
        <source>Die Starterliste konnte nicht gespeichert werden; die bisherige bleibt erhalten.&lt;br&gt;&lt;br&gt;%1</source>
        <translation>The start list could not be saved; the previous one is kept.&lt;br&gt;&lt;br&gt;%1</translation>
    </message>
    <message>
        <source>Die Disziplin &lt;b&gt;'%1'&lt;/b&gt; ist in &lt;b&gt;mehrere Blöcke&lt;/b&gt; aufgeteilt oder einzelne Sportler im &lt;b&gt;Expertenmodus&lt;/b&gt; verteilt.&lt;br&gt;&lt;br&gt;Bitte ordnen sie die Starter manuell zu.</source>
        <translation>The discipline &lt;b&gt;'%1'&lt;/b&gt; is split into &lt;b&gt;several blocks&lt;/b&gt; or single athletes were placed in &lt;b&gt;expert mode&lt;/b&gt;.&lt;br&gt;&lt;br&gt;Please place the starters by hand.</translation>
    </message>
<message>
        <source>Experten Modus</source>
        <translation>Expert mode</translation>
    </message>
    <message>
        <source>nach Verein</source>
        <translation>by club</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Break</translation>
    </message>
    <message>
        <source>reset</source>
        <translation>reset</translation>
    </message>
    <message>
        <source>perfekt</source>
        <translation>perfect</translation>
    </message>
    <message>
        <source>Zeiten</source>
        <translation>Times</translation>
    </message>
    <message>
        <source>Update Disziplinen</source>
        <translation>Update disciplines</translation>
    </message>
    <message>
        <source>Es werden jetzt die Altersklassen aller Starter an die ausgewählten Disziplinen angepaßt.&lt;br&gt;&lt;b&lt;&gt;Je nach Anzahl der Starter kann dies etwas dauern...</source>
        <translation>The age classes of all starters are now adapted to the selected disciplines.&lt;br&gt;&lt;b&lt;&gt;Depending on the number of starters this may take a while...</translation>
    </message>
    <message>
        <source>Sie erstellen die Starterliste nach Vereinen, haben jedoch unterschiedliche Fahrzeiten pro Disziplin. Die &lt;b&gt;Zeitangaben&lt;/b&gt; bei der Erstellung der Starterliste können dadurch von der tatsächlichen Starterliste &lt;b&gt;abweichen&lt;/b&gt;!&lt;p&gt;Wählen Sie einheitliche Zeit &lt;b&gt;für alle Disziplinen&lt;/b&gt; unter &lt;b&gt;'Optionen' - 'Zeiten'&lt;/b&gt; um dies zu vermeiden.</source>
        <translation>You are building the start list by club, but use different riding times per discipline. The &lt;b&gt;times&lt;/b&gt; shown while building the start list may therefore &lt;b&gt;differ&lt;/b&gt; from the actual start list!&lt;p&gt;Choose one time &lt;b&gt;for all disciplines&lt;/b&gt; under &lt;b&gt;'Optionen' - 'Zeiten'&lt;/b&gt; to avoid this.</translation>
    </message>
    <message>
        <source>Keine Doppelstarts vorhanden.</source>
        <translation>No double starts found.</translation>
    </message>
    <message>
        <source>Folgende Sportler starten &lt;b&gt;mehrfach in der gleichen Disziplin&lt;/b&gt;:</source>
        <translation>The following athletes start &lt;b&gt;more than once in the same discipline&lt;/b&gt;:</translation>
    </message>
    <message>
        <source>&lt;br&gt;Laut Durchführungsbestimmung des BDR und UEC Reglement ist dies &lt;b&gt;nicht zulässig!&lt;/b&gt;</source>
        <translation>&lt;br&gt;According to the BDR implementing rules and the UEC rule book this is &lt;b&gt;not allowed!&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Sportler mehrfach</source>
        <translation>Athlete more than once</translation>
    </message>
    <message>
        <source>Fehlerhafte Liste</source>
        <translation>Faulty list</translation>
    </message>
    <message>
        <source>Die Starterliste enthält &lt;b&gt;Doppel- bzw. Mehrfachstarts&lt;/b&gt;.&lt;br&gt;&lt;br&gt;Wollen Sie trotzdem speichern?</source>
        <translation>The start list contains &lt;b&gt;double or multiple starts&lt;/b&gt;.&lt;br&gt;&lt;br&gt;Do you want to save it anyway?</translation>
    </message>
</context>
<context>
    <name>VararazavIzidaDB</name>
    <message>
        <source>Der Starter %1 steht mehrfach in der Starterliste.</source>
        <translation>The starter %1 appears more than once in the start list.</translation>
    </message>
</context>
<context>
    <name>ZozozDBAdmin</name>
    <message>
        <source>Handwertung</source>
        <translation>Manual scoring</translation>
    </message>
    <message>
        <source>ermöglicht Wertungsbögen nur mit aufgestellten Punkten zu erstellen.</source>
        <translation>allows routine sheets with submitted points only.</translation>
    </message>
    <message>
        <source>Email senden</source>
        <translation>Send e-mail</translation>
    </message>
    <message>
        <source>Email für eingelesene Meldung senden.</source>
        <translation>Send an e-mail for an imported entry.</translation>
    </message>
    <message>
        <source>außer Konkurrenz</source>
        <translation>out of competition</translation>
    </message>
    <message>
        <source>ermöglicht ausgewählte Starter als 'außer Konkurrenz' zu markieren</source>
        <translation>marks the selected starters as 'out of competition'</translation>
    </message>
    <message>
        <source>letzte Änderungen</source>
        <translation>last changes</translation>
    </message>
    <message>
        <source>Attest</source>
        <translation>Certificate</translation>
    </message>
    <message>
        <source>ermöglicht ausgewählte Starter als 'fehlt mit Attest' zu markieren</source>
        <translation>marks the selected starters as 'absent with medical certificate'</translation>
    </message>
    <message>
        <source>Fehlt</source>
        <translation>Absent</translation>
    </message>
    <message>
        <source>ermöglicht ausgewählte Starter als 'Fehlt' zu markieren</source>
        <translation>marks the selected starters as 'absent'</translation>
    </message>
    <message>
        <source>ermöglicht einen ausgewählten Wertungsbogen durch einen Import zu ändern</source>
        <translation>changes a selected routine sheet by an import</translation>
    </message>
    <message>
        <source>Starter bearbeiten</source>
        <translation>Edit starters</translation>
    </message>
    <message>
        <source>ermöglicht den Import</source>
        <translation>imports entries</translation>
    </message>
    <message>
        <source>ermöglicht den Export</source>
        <translation>exports entries</translation>
    </message>
    <message>
        <source>&lt;b&gt;%1&lt;/b&gt; ist keine gültige Startnummer!</source>
        <translation>&lt;b&gt;%1&lt;/b&gt; is not a valid start number!</translation>
    </message>
    <message>
        <source>Startnummer &lt;b&gt;%1&lt;/b&gt; existiert &lt;b&gt;nicht&lt;/b&gt;!</source>
        <translation>Start number &lt;b&gt;%1&lt;/b&gt; does &lt;b&gt;not&lt;/b&gt; exist!</translation>
    </message>
    <message>
        <source>Der Starter &lt;b&gt;%1&lt;/b&gt; konnte nicht angelegt werden!</source>
        <translation>The starter &lt;b&gt;%1&lt;/b&gt; could not be created!</translation>
    </message>
    <message>
        <source>Während der Durchführung kann ein neuer Starter&lt;br&gt;nur über die &lt;b&gt;Startnummer&lt;/b&gt; angelegt werden!&lt;br&gt;&lt;br&gt;Bitte geben Sie die Startnummer ein:</source>
        <translation>During the competition a new starter&lt;br&gt;can only be created by its &lt;b&gt;start number&lt;/b&gt;!&lt;br&gt;&lt;br&gt;Please enter the start number:</translation>
    </message>
    <message>
        <source>Die Meldung scheint eine Änderung für den Starter &lt;b&gt;%1&lt;b&gt; zu enthalten.&lt;br&gt;&lt;br&gt;Mit geänderten &lt;ul&gt;</source>
        <translation>The entry seems to hold a change for the starter &lt;b&gt;%1&lt;b&gt;.&lt;br&gt;&lt;br&gt;With changed &lt;ul&gt;</translation>
    </message>
    <message>
        <source>&lt;li&gt;Punkten alt: &lt;b&gt;%1&lt;/b&gt; neu: &lt;b&gt;</source>
        <translation>&lt;li&gt;points old: &lt;b&gt;%1&lt;/b&gt; new: &lt;b&gt;</translation>
    </message>
    <message>
        <source>Achtung: Die Punkte wurden erhöht!</source>
        <translation>Attention: the points were raised!</translation>
    </message>
    <message>
        <source>Altersklasse</source>
        <translation>age class</translation>
    </message>
    <message>
        <source>evtl.</source>
        <translation>possibly</translation>
    </message>
    <message>
        <source>Übungen / Reihenfolge</source>
        <translation>exercises / order</translation>
    </message>
    <message>
        <source>Wollen Sie den alten Bogen &lt;b&gt;ersetzen?&lt;/b&gt;</source>
        <translation>Do you want to &lt;b&gt;replace&lt;/b&gt; the old sheet?</translation>
    </message>
    <message>
        <source>Der Wertungsbogen &lt;b&gt;%1&lt;/b&gt; konnte nicht ersetzt werden:</source>
        <translation>The routine sheet &lt;b&gt;%1&lt;/b&gt; could not be replaced:</translation>
    </message>
    <message>
        <source>Der Wertungsbogen &lt;b&gt;%1&lt;/b&gt; konnte nicht gelöscht werden:</source>
        <translation>The routine sheet &lt;b&gt;%1&lt;/b&gt; could not be deleted:</translation>
    </message>
    <message>
        <source>Der meldende Verein &lt;b&gt;%1&lt;/b&gt; hat &lt;b&gt;keine email Adresse&lt;/b&gt; hinterlegt.&lt;br&gt;&lt;br&gt;Haben Sie die Meldung per email erhalten und wollen die &lt;b&gt;Adresse&lt;/b&gt; (für den späteren Versand der Starter- und Ergebnisliste) &lt;b&gt;jetzt eintragen?&lt;/b&gt;</source>
        <translation>The entering club &lt;b&gt;%1&lt;/b&gt; has &lt;b&gt;no e-mail address&lt;/b&gt;.&lt;br&gt;&lt;br&gt;Did you receive the entry by e-mail and do you want to &lt;b&gt;enter the address now&lt;/b&gt; (for sending the start and result lists later)?</translation>
    </message>
    <message>
        <source>Meldebestätigung</source>
        <translation>Entry confirmation</translation>
    </message>
    <message>
        <source>Sehr geehrte Damen und Herren,

die folgenden Starter wurde in den Wettbewerb: %1 importiert.

</source>
        <translation>Dear Sir or Madam,

the following starters were entered into the competition: %1.

</translation>
    </message>
    <message>
        <source>Mit sportlichen Grüßen
%1</source>
        <translation>Kind regards
%1</translation>
    </message>
    <message>
        <source>Es können nur &lt;b&gt;Starter&lt;/b&gt; exportiert werden!</source>
        <translation>Only &lt;b&gt;starters&lt;/b&gt; can be exported!</translation>
    </message>
    <message>
        <source>Der Export ist fehlgeschlagen!&lt;br&gt;&lt;br&gt;</source>
        <translation>The export failed!&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>Für den Starter '&lt;b&gt;%1&lt;/b&gt;' wurde die Disziplin angepaßt.&lt;br&gt;&lt;br&gt;von &lt;b&gt;%2&lt;/b&gt;&lt;br&gt;auf &lt;b&gt;%3&lt;/b&gt;.</source>
        <translation>The discipline of the starter '&lt;b&gt;%1&lt;/b&gt;' was adapted&lt;br&gt;&lt;br&gt;from &lt;b&gt;%2&lt;/b&gt;&lt;br&gt;to &lt;b&gt;%3&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Der Starter '&lt;b&gt;%1&lt;/b&gt;' konnte keiner Disziplin des aktuellen Wettkampfes zugeordnet werden!&lt;br&gt;&lt;br&gt;Wollen Sie die Disziplin '&lt;b&gt;%2&lt;/b&gt;' in den Wettkampf &lt;b&gt;aufnehmen&lt;/b&gt; und den Starter speichern?</source>
        <translation>The starter '&lt;b&gt;%1&lt;/b&gt;' fits no discipline of the current competition!&lt;br&gt;&lt;br&gt;Do you want to &lt;b&gt;add&lt;/b&gt; the discipline '&lt;b&gt;%2&lt;/b&gt;' to the competition and save the starter?</translation>
    </message>
    <message>
        <source>&lt;b&gt;Bitte schliessen Sie die Fenster&lt;/b&gt; mit bearbeiteten Daten.</source>
        <translation>&lt;b&gt;Please close the windows&lt;/b&gt; with edited data.</translation>
    </message>
<message>
        <source>Es kann nur &lt;b&gt;Startern&lt;/b&gt; ein Attest/Fehlt zugewiesen werden!</source>
        <translation>Only &lt;b&gt;starters&lt;/b&gt; can be marked with certificate/absent!</translation>
    </message>
    <message>
        <source>MIT</source>
        <translation>WITH</translation>
    </message>
    <message>
        <source>OHNE</source>
        <translation>WITHOUT</translation>
    </message>
    <message>
        <source>Sollen folgende Starter wirklich als fehlend &lt;b&gt;%1 Attest&lt;/b&gt; gekennzeichnet werden? &lt;br&gt;&lt;br&gt;&lt;b&gt;</source>
        <translation>Do you really want to mark the following starters as absent &lt;b&gt;%1 certificate&lt;/b&gt;? &lt;br&gt;&lt;br&gt;&lt;b&gt;</translation>
    </message>
    <message>
        <source>Die folgenden Starter sind &lt;b&gt;bereits als Attest/Fehlt gekennzeichnet&lt;/b&gt;.&lt;br&gt;&lt;br&gt; Sollen sie erneut als &lt;b&gt;%1&lt;/b&gt; gekennzeichnet werden, oder &lt;b&gt;starten sie&lt;/b&gt; nun doch? &lt;br&gt;&lt;br&gt;&lt;b&gt;</source>
        <translation>The following starters are &lt;b&gt;already marked as absent&lt;/b&gt;.&lt;br&gt;&lt;br&gt; Shall they be marked again as &lt;b&gt;%1&lt;/b&gt;, or &lt;b&gt;do they start&lt;/b&gt; after all? &lt;br&gt;&lt;br&gt;&lt;b&gt;</translation>
    </message>
    <message>
        <source>Starten</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Die Kennzeichnung Attest/Fehlt konnte &lt;b&gt;nicht entfernt&lt;/b&gt; werden für die Starter:&lt;br&gt;&lt;br&gt;&lt;b&gt;%1&lt;/b&gt;</source>
        <translation>The absence mark could &lt;b&gt;not be removed&lt;/b&gt; for the starters:&lt;br&gt;&lt;br&gt;&lt;b&gt;%1&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Es kann nur &lt;b&gt;Startern&lt;/b&gt; ein außer Konkurrenz zugewiesen werden!</source>
        <translation>Only &lt;b&gt;starters&lt;/b&gt; can be marked out of competition!</translation>
    </message>
    <message>
        <source>Wollen Sie die %1 Starter als &lt;b&gt;außer Konkurrenz&lt;/b&gt; kennzeichen?&lt;p&gt;Hinweis:&lt;br&gt;Mit &lt;b&gt;'nein'&lt;/b&gt; wird außer Konkurrenz &lt;b&gt;entfernt&lt;/b&gt;.</source>
        <translation>Do you want to mark the %1 starters as &lt;b&gt;out of competition&lt;/b&gt;?&lt;p&gt;Note:&lt;br&gt;&lt;b&gt;'No'&lt;/b&gt; &lt;b&gt;removes&lt;/b&gt; the out-of-competition mark.</translation>
    </message>
    <message>
        <source>Es können nur &lt;b&gt;Starter&lt;/b&gt; per Import geändert werden!</source>
        <translation>Only &lt;b&gt;starters&lt;/b&gt; can be changed by an import!</translation>
    </message>
    <message>
        <source>Es kann nur &lt;b&gt;genau ein Starter&lt;/b&gt; durch einen Import geändert werden!</source>
        <translation>Only &lt;b&gt;exactly one starter&lt;/b&gt; can be changed by an import!</translation>
    </message>
    <message>
        <source>Der Starter konnte nicht gefunden werden!</source>
        <translation>The starter could not be found!</translation>
    </message>
    <message>
        <source>Soll der Starter: &lt;br&gt;&lt;b&gt;%1  %2&lt;/b&gt;&lt;br&gt;&lt;br&gt;wirklich geändert werden?</source>
        <translation>Do you really want to change the starter: &lt;br&gt;&lt;b&gt;%1  %2&lt;/b&gt;?&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>Die aufgestellten Punkte wurden von &lt;b&gt;%1&lt;/b&gt; auf &lt;b&gt;%2 erhöht!&lt;/b&gt;&lt;br&gt;&lt;br&gt;Für &lt;b&gt;Welt- und Europameisterschaften&lt;/b&gt; ist dies nicht zulässig!&lt;br&gt;In einigen Ländern (z.B. Deutschland) ist dies lt. &lt;b&gt;nationaler Regelungen&lt;/b&gt; für Meisterschaften ebenfalls nicht zulässig!&lt;br&gt;&lt;br&gt;Wollen Sie den Wertungsbogen ändern?&lt;br&gt;</source>
        <translation>The submitted points were &lt;b&gt;raised&lt;/b&gt; from &lt;b&gt;%1&lt;/b&gt; to &lt;b&gt;%2!&lt;/b&gt;&lt;br&gt;&lt;br&gt;This is not allowed for &lt;b&gt;World and European Championships&lt;/b&gt;!&lt;br&gt;In some countries (e.g. Germany) &lt;b&gt;national rules&lt;/b&gt; do not allow it for championships either!&lt;br&gt;&lt;br&gt;Do you want to change the routine sheet?&lt;br&gt;</translation>
    </message>
    <message>
        <source>Der Wertungsbogen &lt;b&gt;%1&lt;/b&gt; konnte nicht geändert werden:</source>
        <translation>The routine sheet &lt;b&gt;%1&lt;/b&gt; could not be changed:</translation>
    </message>
    <message>
        <source>Es konnte kein passender bzw. geänderter Wertungsbogen gefunden werden.</source>
        <translation>No matching or changed routine sheet was found.</translation>
    </message>
    <message>
        <source>Der Starter '&lt;b&gt;%1&lt;/b&gt;' wurde vom Chief gespeichert, obwohl die Disziplin '&lt;b&gt;%2&lt;/b&gt;' nicht im Wettkampf ist.</source>
        <translation>The starter '&lt;b&gt;%1&lt;/b&gt;' was stored from the Chief although the discipline '&lt;b&gt;%2&lt;/b&gt;' is not part of the competition.</translation>
    </message>
</context>
<context>
    <name>ZozozWbListing</name>
    <message>
        <source>AK</source>
        <translation>OOC</translation>
    </message>
</context>
<context>
    <name>ZozozNetEngine</name>
    <message>
        <source>Der Starter &lt;b&gt;%1&lt;/b&gt; wurde bereits gewertet!&lt;br&gt;&lt;br&gt;&lt;b&gt;Attest/Fehlt ist nicht mehr möglich!&lt;/b&gt;</source>
        <translation>Starter &lt;b&gt;%1&lt;/b&gt; has already been scored!&lt;br&gt;&lt;br&gt;&lt;b&gt;Certificate/absent is no longer possible!&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Die Wertungsbögen %1 werden gesendet, sobald der Chief wieder verbunden ist, soweit er sie dann noch nicht hat.</source>
        <translation>The routine sheets %1 will be sent as soon as the Chief is connected again, as far as it does not have them by then.</translation>
    </message>
</context>
<context>
    <name>ZozozOptionenDisziTable</name>
    <message>
        <source>Alter:</source>
        <translation>Age:</translation>
    </message>
    <message>
        <source>Art</source>
        <translation>Type</translation>
    </message>
</context>
<context>
    <name>ZozozOptionenDiszi</name>
    <message>
        <source>autom. Anpassung</source>
        <translation>autom. adaptation</translation>
    </message>
    <message>
        <source>erlaubt dem Programm die Altersklassen der Meldungen an die hier gewählten anzupassen.</source>
        <translation>allows the program to adapt the age classes of the entries to the ones chosen here.</translation>
    </message>
    <message>
        <source>strikte Alterklassen</source>
        <translation>strict age classes</translation>
    </message>
    <message>
        <source>Erzwingt die strenge Einhaltung der Altersklasse. Ein Start in einer höheren Alterklasse wird verhindert.&lt;br&gt;&lt;b&gt;Ausnahme:&lt;/b&gt; Schüler U15+U13 können als Schüler starten</source>
        <translation>Enforces the age classes strictly. A start in a higher age class is prevented.&lt;br&gt;&lt;b&gt;Exception:&lt;/b&gt; pupils U15+U13 may start as pupils</translation>
    </message>
    <message>
        <source>Bitte beachten Sie die Hinweise für die Zuordnung weiblicher&lt;br&gt;und männlicher Starter in den Mannschaftsdisziplinen!</source>
        <translation>Please note the rules for assigning female&lt;br&gt;and male starters in the team disciplines!</translation>
    </message>
    <message>
        <source>Disziplinen</source>
        <translation>Disciplines</translation>
    </message>
    <message>
        <source>Die erlaubten Disziplinen wurden geändert.&lt;br&gt;&lt;br&gt;Sie müssen die &lt;b&gt;Starterliste neu erstellen&lt;/b&gt;, damit die Änderungen wirksam werden.</source>
        <translation>The allowed disciplines were changed.&lt;br&gt;&lt;br&gt;You must &lt;b&gt;create the starter list again&lt;/b&gt; for the changes to take effect.</translation>
    </message>
    <message>
        <source>U13/U11 Mannschaften</source>
        <translation>U13/U11 teams</translation>
    </message>
    <message>
        <source>Die Altersklasse &lt;b&gt;U13/U11&lt;/b&gt; sind für &lt;b&gt;Mannschaften&lt;/b&gt; z.Z. nur vom &lt;b&gt;Bayrischen Radsportverband&lt;/b&gt; freigegeben!&lt;br&gt;&lt;br&gt;In einer &lt;b&gt;4er&lt;/b&gt; Mannschaft:&lt;ul&gt;&lt;li&gt;U13 darf ein Sportler U15 starten&lt;/li&gt;    &lt;li&gt;U11 darf ein Sportler U13 starten&lt;/li&gt;&lt;/ul&gt;In einer &lt;b&gt;6er&lt;/b&gt; Mannschaft:&lt;ul&gt;&lt;li&gt;U13 dürfen zwei Sportler U15 starten&lt;/li&gt;    &lt;li&gt;U11 dürfen zwei Sportler U13 starten&lt;/li&gt;&lt;/ul&gt;&lt;br&gt;&lt;b&gt;Wollen Sie die Alterklasse wirklich erlauben?&lt;/b&gt;&lt;/html&gt;</source>
        <translation>The age classes &lt;b&gt;U13/U11&lt;/b&gt; are at present allowed for &lt;b&gt;teams&lt;/b&gt; only by the &lt;b&gt;Bavarian cycling federation&lt;/b&gt;!&lt;br&gt;&lt;br&gt;In a &lt;b&gt;team of 4&lt;/b&gt;:&lt;ul&gt;&lt;li&gt;U13 may include one U15 athlete&lt;/li&gt;    &lt;li&gt;U11 may include one U13 athlete&lt;/li&gt;&lt;/ul&gt;In a &lt;b&gt;team of 6&lt;/b&gt;:&lt;ul&gt;&lt;li&gt;U13 may include two U15 athletes&lt;/li&gt;    &lt;li&gt;U11 may include two U13 athletes&lt;/li&gt;&lt;/ul&gt;&lt;br&gt;&lt;b&gt;Do you really want to allow the age class?&lt;/b&gt;&lt;/html&gt;</translation>
    </message>
</context>
<context>
    <name>ZozozOptionenZeiten</name>
    <message>
        <source>geplante Fahrzeit</source>
        <translation>planned riding time</translation>
    </message>
    <message>
        <source>alle Disziplinen:</source>
        <translation>all disciplines:</translation>
    </message>
    <message>
        <source>Doppelstarts:</source>
        <translation>Double starts:</translation>
    </message>
    <message>
        <source>Beginn:</source>
        <translation>Begin:</translation>
    </message>
    <message>
        <source>Trainingszeit Wettkampffläche</source>
        <translation>Training time on the competition area</translation>
    </message>
    <message>
        <source>Training auf Wettkampffläche</source>
        <translation>Training on the competition area</translation>
    </message>
    <message>
        <source>Trainingsfläche:</source>
        <translation>Training area:</translation>
    </message>
    <message>
        <source>Training vor Start:</source>
        <translation>Training before start:</translation>
    </message>
    <message>
        <source>Zeit pro Starter in &lt;b&gt;Minuten&lt;b&gt;</source>
        <translation>Time per starter in &lt;b&gt;minutes&lt;b&gt;</translation>
    </message>
</context>
<context>
    <name>ZozozOptionenStartgeld</name>
    <message>
        <source>Währung:</source>
        <translation>Currency:</translation>
    </message>
    <message>
        <source>Das &lt;b&gt;&amp;euro;&lt;/b&gt;-Zeichen wird (entsprechend der aktuellen Währungssituation) als &lt;b&gt;?&lt;/b&gt; angezeigt.Verwenden Sie bitte &lt;b&gt;EUR&lt;b&gt;.</source>
        <translation>The &lt;b&gt;&amp;euro;&lt;/b&gt; sign is (as things stand) shown as &lt;b&gt;?&lt;/b&gt;. Please use &lt;b&gt;EUR&lt;b&gt;.</translation>
    </message>
    <message>
        <source>Porto: </source>
        <translation>Postage: </translation>
    </message>
    <message>
        <source>(pro Zusendung)</source>
        <translation>(per mailing)</translation>
    </message>
</context>
<context>
    <name>ZozozOptionenQuali</name>
    <message>
        <source>&lt;b&gt;0.0&lt;/b&gt; Punkte bedeuten &lt;b&gt;KEINE Qualifikation&lt;/b&gt; möglich</source>
        <translation>&lt;b&gt;0.0&lt;/b&gt; points mean &lt;b&gt;NO qualification&lt;/b&gt; possible</translation>
    </message>
    <message>
        <source>Eingabefelder sind nur für die &lt;b&gt;ausgewählten Disziplin&lt;/b&gt; vorhanden</source>
        <translation>Inputs exist only for the &lt;b&gt;chosen disciplines&lt;/b&gt;</translation>
    </message>
</context>
<context>
    <name>ZozozOptionenFactors</name>
    <message>
        <source>Die hier hinterlegten Faktoren werden für die Erstellung einer&lt;br&gt;Gesamtergebnisliste über alle Disziplinen verwendet (Weinpreisliste).</source>
        <translation>The factors set here are used to build an&lt;br&gt;overall result list across all disciplines (wine price list).</translation>
    </message>
    <message>
        <source>ETC Koeffizienten</source>
        <translation>ETC coefficients</translation>
    </message>
</context>
<context>
    <name>LumoDocCreator</name>
    <message>
        <source>Print Document</source>
        <translation>Print Document</translation>
    </message>
    <message>
        <source>Die Daten %1 konnten nicht erstellt werden!</source>
        <translation>The data %1 could not be created!</translation>
    </message>
    <message>
        <source>Export PDF</source>
        <translation>Export PDF</translation>
    </message>
    <message>
        <source>Export Excel</source>
        <translation>Export Excel</translation>
    </message>
    <message>
        <source>Export Word</source>
        <translation>Export Word</translation>
    </message>
    <message>
        <source>Das Verzeichnis ist &lt;b&gt;schreibgeschützt&lt;/b&gt;.&lt;br&gt;Die Datei kann nicht angelegt werden!</source>
        <translation>The folder is &lt;b&gt;read-only&lt;/b&gt;.&lt;br&gt;The file cannot be created!</translation>
    </message>
</context>
<context>
    <name>PrintDialog</name>
    <message>
        <source>Auswahl</source>
        <translation>Selection</translation>
    </message>
    <message>
        <source>Ausgabe</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>PDF</source>
        <translation>PDF</translation>
    </message>
    <message>
        <source>Office</source>
        <translation>Office</translation>
    </message>
    <message>
        <source>Excel</source>
        <translation>Excel</translation>
    </message>
</context>
<context>
    <name>PresentDisziSelector</name>
    <message>
        <source>alle Disziplinen</source>
        <translation>all disciplines</translation>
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
    <name>UciFormularDialog</name>
    <message>
        <source>UCI + UEC Formulare</source>
        <translation>UCI + UEC forms</translation>
    </message>
    <message>
        <source>Hier haben Sie die Möglichkeit die &lt;b&gt;UCI und UEC Formulare&lt;/b&gt; zu drucken.&lt;br&gt;&lt;br&gt;Bitte prüfen Sie zuerst, ob die Zusammensetzung des Kampfgerichtes die &lt;br&gt;Voraussetzungen für die Anerkennung von Rekorden und/oder Ranking erfüllt.</source>
        <translation>Here you can print the &lt;b&gt;UCI and UEC forms&lt;/b&gt;.&lt;br&gt;&lt;br&gt;Please check first whether the composition of the jury meets the &lt;br&gt;requirements for the recognition of records and/or ranking.</translation>
    </message>
    <message>
        <source>Voraussetzungen</source>
        <translation>Requirements</translation>
    </message>
    <message>
        <source>Weltrekorde
(Kunstrad)</source>
        <translation>World records
(artistic cycling)</translation>
    </message>
    <message>
        <source>Europarekorde
(Einrad)</source>
        <translation>European records
(unicycle)</translation>
    </message>
    <message>
        <source>UCI Ranking
Wettbewerbe</source>
        <translation>UCI ranking
competitions</translation>
    </message>
    <message>
        <source>Hinweis:</source>
        <translation>Note:</translation>
    </message>
    <message>
        <source>Das Formular wird mit der zugehörigen Anwendung gestartet.&lt;br&gt; Die kann etwas dauern.</source>
        <translation>The form is opened with its application.&lt;br&gt; This may take a while.</translation>
    </message>
    <message>
        <source>Das Dokument steht nicht zur Verfügung.&lt;br&gt;Wahrscheinlich ist die Installation unvollständig.</source>
        <translation>The document is not available.&lt;br&gt;The installation is probably incomplete.</translation>
    </message>
    <message>
        <source>Auf Ihrem Rechner ist kein geeignetes Programm zum Öffnen des Dokumentes registriert.&lt;br&gt;Sie finden das Dokument unter: &lt;br&gt;&lt;br&gt;&lt;b&gt;'%1'&lt;/b&gt;</source>
        <translation>No suitable program for opening the document is registered on your computer.&lt;br&gt;You will find the document at: &lt;br&gt;&lt;br&gt;&lt;b&gt;'%1'&lt;/b&gt;</translation>
    </message>
</context>
<context>
    <name>ZozozKampfrichterEdit</name>
    <message>
        <source>Kommissäre einteilen</source>
        <translation>Assign commissaires</translation>
    </message>
    <message>
        <source>Kommissäre</source>
        <translation>Commissaires</translation>
    </message>
    <message>
        <source>Fläche &lt;b&gt;%1&lt;/b&gt;</source>
        <translation>Area &lt;b&gt;%1&lt;/b&gt;</translation>
    </message>
</context>
<context>
    <name>CommissairSelection</name>
    <message>
        <source>Anzahl:</source>
        <translation>Number:</translation>
    </message>
</context>
<context>
    <name>ZozozTimeStore</name>
    <message>
        <source>Pause</source>
        <translation>Break</translation>
    </message>
</context>
<context>
    <name>ZozozApplication</name>
    <message>
        <source>Datenbank zum Vergleich der Mannschaften öffnen</source>
        <translation>Open the database to compare the teams with</translation>
    </message>
    <message>
        <source>Es wurden &lt;b&gt;keine Trainingszeiten exportiert&lt;/b&gt;, weil ein Fehler aufgetreten ist!</source>
        <translation>&lt;b&gt;No training times were exported&lt;/b&gt; because an error occurred!</translation>
    </message>
    <message>
        <source>Es wurden &lt;b&gt;%1 Trainingsblöcke exportiert&lt;/b&gt;.</source>
        <translation>&lt;b&gt;%1 training blocks were exported&lt;/b&gt;.</translation>
    </message>
<message>
        <source>Die zu vergleichende Datenbank konnte nicht geöffnet werden!&lt;br&gt;&lt;br&gt;Bitte Stellen Sie sicher, das es sich um ein &lt;b&gt;Ruvevevivuded Datenbank&lt;/b&gt; handelt!</source>
        <translation>The database to compare could not be opened!&lt;br&gt;&lt;br&gt;Please make sure that it is a &lt;b&gt;Ruvevevivuded database&lt;/b&gt;!</translation>
    </message>
</context>
<context>
    <name>ZozozTrainingszeiten</name>
    <message>
        <source>Sie haben &lt;b&gt;Training auf der Wettkampffläche&lt;/b&gt; geplant.&lt;br&gt;&lt;br&gt;Bitte aktivieren Sie &lt;b&gt;vor dem Wettkampf und in den Pause&lt;/b&gt; bei ALLEN Obleuten die &lt;b&gt;Pausen-Taste&lt;/b&gt;. Nur so kann die Trainingszeit automatisch angezeigt werden.&lt;br&gt;&lt;br&gt;&lt;b&gt;Hinweis:&lt;/b&gt;&lt;br&gt;Sie können die Pause auch über das 'Ergebnisse' Fenster des Wettkampfbüros aktivieren.</source>
        <translation>You have planned &lt;b&gt;training on the competition floor&lt;/b&gt;.&lt;br&gt;&lt;br&gt;Please activate the &lt;b&gt;pause key&lt;/b&gt; of ALL chief judges &lt;b&gt;before the competition and in the breaks&lt;/b&gt;. Only then can the training time be shown automatically.&lt;br&gt;&lt;br&gt;&lt;b&gt;Note:&lt;/b&gt;&lt;br&gt;You can also activate the pause in the 'Results' window of the competition office.</translation>
    </message>
    <message>
        <source>demnächst</source>
        <translation>soon</translation>
    </message>
    <message>
        <source>jetzt</source>
        <translation>now</translation>
    </message>
    <message>
        <source>Das Training für den Bock &lt;b&gt;%1 - %2&lt;/b&gt; sollte %4 beginnen.&lt;br&gt;&lt;br&gt;Ist der geplante &lt;b&gt;Wettkampfbeginn&lt;/b&gt; des Blocks &lt;b&gt;%3&lt;/b&gt; noch realistisch?</source>
        <translation>The training for the block &lt;b&gt;%1 - %2&lt;/b&gt; should begin %4.&lt;br&gt;&lt;br&gt;Is the planned &lt;b&gt;competition start&lt;/b&gt; of the block at &lt;b&gt;%3&lt;/b&gt; still realistic?</translation>
    </message>
    <message>
        <source>Sie haben &lt;b&gt;Training auf extra Trainingsfläche&lt;/b&gt; geplant.&lt;br&gt;Zusätzlich haben Sie &lt;b&gt;TolkaTrainingszeiten&lt;/b&gt; im Einsatz!&lt;br&gt;&lt;br&gt;&lt;b&gt;Das ist nicht erlaubt!!&lt;br&gt;Bitte schalten Sie TolkaTrainingszeiten aus oder verwenden es in einem getrennten Netzwerk!&lt;/b&gt;</source>
        <translation>You have planned &lt;b&gt;training on an extra training floor&lt;/b&gt;.&lt;br&gt;In addition you are using &lt;b&gt;TolkaTrainingszeiten&lt;/b&gt;!&lt;br&gt;&lt;br&gt;&lt;b&gt;This is not allowed!!&lt;br&gt;Please switch TolkaTrainingszeiten off or use it in a separate network!&lt;/b&gt;</translation>
    </message>
</context>
<context>
    <name>ZozozTrainingsDialog</name>
    <message>
        <source>Training</source>
        <translation>Training</translation>
    </message>
    <message>
        <source>Zeit</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Fläche %1</source>
        <translation>Floor %1</translation>
    </message>
    <message>
        <source>Training auf der &lt;b&gt;Wettkampffläche&lt;/b&gt;:</source>
        <translation>Training on the &lt;b&gt;competition floor&lt;/b&gt;:</translation>
    </message>
    <message>
        <source>Startzeit
Training</source>
        <translation>Start time
training</translation>
    </message>
    <message>
        <source>Startzeit
Wettkampf</source>
        <translation>Start time
competition</translation>
    </message>
    <message>
        <source>Training auf der (extra) &lt;b&gt;Trainingsfläche&lt;/b&gt;:</source>
        <translation>Training on the (extra) &lt;b&gt;training floor&lt;/b&gt;:</translation>
    </message>
    <message>
        <source>nachfolgende Trainings auch verschieben</source>
        <translation>move the following trainings too</translation>
    </message>
    <message>
        <source>Es ist kein Training erlaubt (angegeben).&lt;br&gt;Training kann unter &lt;b&gt;'Optionen' - 'Zeiten'&lt;/b&gt; konfiguriert werden.</source>
        <translation>No training is allowed (given).&lt;br&gt;Training can be configured under &lt;b&gt;'Options' - 'Times'&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Es ist bereits &lt;b&gt;Training aktiv&lt;/b&gt;!</source>
        <translation>&lt;b&gt;Training is already running&lt;/b&gt;!</translation>
    </message>
    <message>
        <source>Der ausgewählte Trainingsblock ist &lt;b&gt;nicht der zeitlich nächste Block&lt;/b&gt;!</source>
        <translation>The chosen training block is &lt;b&gt;not the next block in time&lt;/b&gt;!</translation>
    </message>
    <message>
        <source>Sie wollen das Training auf der Wettkampffläche starten, aber es ist &lt;b&gt;noch nicht auf allen Flächen Pause&lt;/b&gt;!</source>
        <translation>You want to start the training on the competition floor, but &lt;b&gt;not all floors are in a break yet&lt;/b&gt;!</translation>
    </message>
    <message>
        <source>jetzt</source>
        <translation>now</translation>
    </message>
    <message>
        <source>trotzdem</source>
        <translation>anyway</translation>
    </message>
    <message>
        <source>Wollen Sie den Trainingsblock ab &lt;b&gt;%1 Uhr&lt;br&gt;%2 starten&lt;/b&gt;?</source>
        <translation>Do you want to start the training block at &lt;b&gt;%1&lt;br&gt;%2&lt;/b&gt;?</translation>
    </message>
</context>
<context>
    <name>ZozozEmail</name>
    <message>
        <source>Email versenden</source>
        <translation>Send e-mail</translation>
    </message>
    <message>
        <source>Wählen Sie die zu benachrichtigenden Vereine und die zu sendenden Daten.</source>
        <translation>Choose the clubs to be notified and the data to be sent.</translation>
    </message>
    <message>
        <source>Inhalt:</source>
        <translation>Content:</translation>
    </message>
    <message>
        <source>Liebe Sportfreunde,

im Anhang findet ihr die %1 für %2</source>
        <translation>Dear sports friends,

attached you will find the %1 for %2</translation>
    </message>
    <message>
        <source>Mit sportlichem Gruss</source>
        <translation>With sporting regards</translation>
    </message>
    <message>
        <source>Starterliste</source>
        <translation>Starter list</translation>
    </message>
    <message>
        <source>Ergebnisliste</source>
        <translation>Result list</translation>
    </message>
    <message>
        <source>Sprache entsprechend Nation</source>
        <translation>Language by nation</translation>
    </message>
    <message>
        <source>Sprache für den Wertungsbogen wird anhand der Nation des Starters bestimmt</source>
        <translation>The language of the score sheet follows the nation of the starter</translation>
    </message>
    <message>
        <source>senden</source>
        <translation>send</translation>
    </message>
    <message>
        <source>Der Wettkampf konnte nicht gefunden werden!</source>
        <translation>The competition could not be found!</translation>
    </message>
    <message>
        <source>Es ist &lt;b&gt;keine Adresse&lt;/b&gt; ausgewält.</source>
        <translation>&lt;b&gt;No address&lt;/b&gt; is selected.</translation>
    </message>
    <message>
        <source>email Anhang</source>
        <translation>e-mail attachment</translation>
    </message>
    <message>
        <source>Es wird jetzt Ihr email-Programm mit den benötigten Daten geöffnet. Leider wird das automatische Anhängen von Dateien nicht von allen Programmen unterstützt.&lt;br&gt;&lt;br&gt;Prüfen Sie bitte, ob die hinter &lt;b&gt;Attachment:&lt;/b&gt; angegebenen Datei(en) angehängt ist/sind.&lt;br&gt;&lt;br&gt;&lt;b&gt;ACHTUNG:&lt;/b&gt;&lt;br&gt;Wenn Sie &lt;b&gt;auch die Wertungsbogen&lt;/b&gt; versenden, wird jeweils eine email pro Verein geöffnet! &lt;br&gt;Dafür ist es dringend erforderlich, das ihr &lt;b&gt;mail-Programm jetzt schon geöffnet ist!&lt;/b&gt;</source>
        <translation>Your e-mail program will now be opened with the data. Unfortunately not every program supports attaching files automatically.&lt;br&gt;&lt;br&gt;Please check that the file(s) named after &lt;b&gt;Attachment:&lt;/b&gt; is/are attached.&lt;br&gt;&lt;br&gt;&lt;b&gt;ATTENTION:&lt;/b&gt;&lt;br&gt;If you &lt;b&gt;also send the score sheets&lt;/b&gt;, one e-mail per club is opened! &lt;br&gt;For this your &lt;b&gt;mail program must already be open!&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Die Datei '%1' kannn nicht geöffnet werden</source>
        <translation>The file '%1' cannot be opened</translation>
    </message>
    <message>
        <source>Diese Vereine erhalten keine email (nicht mehr lesbar oder ohne gültige Adresse):</source>
        <translation>These clubs get no e-mail (no longer readable or without a valid address):</translation>
    </message>
</context>
<context>
    <name>EmailVereinListing</name>
    <message>
        <source>Vereine</source>
        <translation>Clubs</translation>
    </message>
</context>
<context>
    <name>ZozozCompare</name>
    <message>
        <source>Datenbanken vergleichen</source>
        <translation>Compare databases</translation>
    </message>
    <message>
        <source>aktueller Wettkampf</source>
        <translation>current competition</translation>
    </message>
    <message>
        <source>Vergleich der Mannschaften</source>
        <translation>Comparison of the teams</translation>
    </message>
    <message>
        <source>%1 Vereine ohne Mannschaften</source>
        <translation>%1 clubs without teams</translation>
    </message>
    <message>
        <source>Vereine nur in einem der Wettkämpfe</source>
        <translation>Clubs in only one of the competitions</translation>
    </message>
    <message>
        <source>Die Datei '%1' konnte nicht geschrieben werden!</source>
        <translation>The file '%1' could not be written!</translation>
    </message>
</context>
<context>
    <name>StarterlistCreator</name>
    <message>
        <source>Starterliste</source>
        <translation>Start list</translation>
    </message>
    <message>
        <source>Sportler</source>
        <translation>Riders</translation>
    </message>
    <message>
        <source>Mannschaften mit Namen aller Sportler</source>
        <translation>Teams with the names of all riders</translation>
    </message>
    <message>
        <source>versal</source>
        <translation>capitals</translation>
    </message>
    <message>
        <source>Nachname in Großbuchstaben</source>
        <translation>Surname in capitals</translation>
    </message>
    <message>
        <source>Verein mit Nation</source>
        <translation>Club with nation</translation>
    </message>
    <message>
        <source>Verein mit Verband</source>
        <translation>Club with federation</translation>
    </message>
    <message>
        <source>Prüfs.</source>
        <translation>Checks.</translation>
    </message>
    <message>
        <source>Quali.</source>
        <translation>Quali.</translation>
    </message>
    <message>
        <source>Zeit pro Diszi.</source>
        <translation>Time per cat.</translation>
    </message>
    <message>
        <source>Bestl.</source>
        <translation>Best</translation>
    </message>
    <message>
        <source>aufgestellte Punkte mit Faktor anstelle Bestl.</source>
        <translation>submitted points times factor instead of best</translation>
    </message>
    <message>
        <source>Wettkampfdaten nicht gefunden</source>
        <translation>Competition data not found</translation>
    </message>
    <message>
        <source>Die Ergebnisliste konnte nicht gelesen werden.</source>
        <translation>The result list could not be read.</translation>
    </message>
</context>
<context>
    <name>ErgebnislistCreator</name>
    <message>
        <source>Ergebnisliste</source>
        <translation>Result list</translation>
    </message>
    <message>
        <source>Sportler</source>
        <translation>Riders</translation>
    </message>
    <message>
        <source>Mannschaften mit Namen aller Sportler</source>
        <translation>Teams with the names of all riders</translation>
    </message>
    <message>
        <source>Jury</source>
        <translation>Jury</translation>
    </message>
    <message>
        <source>Angabe aller beteiligter Jurymitglieder</source>
        <translation>All jury members involved</translation>
    </message>
    <message>
        <source>versal</source>
        <translation>capitals</translation>
    </message>
    <message>
        <source>Nachname in Großbuchstaben</source>
        <translation>Surname in capitals</translation>
    </message>
    <message>
        <source>Quali.</source>
        <translation>Quali.</translation>
    </message>
    <message>
        <source>Bestl.</source>
        <translation>Best</translation>
    </message>
    <message>
        <source>Verein mit Nation</source>
        <translation>Club with nation</translation>
    </message>
    <message>
        <source>Verein mit Verband</source>
        <translation>Club with federation</translation>
    </message>
    <message>
        <source>nur Verband</source>
        <translation>federation only</translation>
    </message>
</context>
<context>
    <name>QWidget</name>
    <message>
        <source>Zeit</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>von</source>
        <translation>from</translation>
    </message>
    <message>
        <source>bis</source>
        <translation>to</translation>
    </message>
</context>
<context>
    <name>ZozozOptionenAllgemein</name>
    <message>
        <source>&lt;b&gt;Hinweis:&lt;/b&gt;&lt;br&gt;Im &lt;b&gt;Urkundenexport&lt;/b&gt; werden die Namen &lt;b&gt;immer&lt;/b&gt; als &lt;b&gt;'Vorname Nachname'&lt;/b&gt; bereitgestellt,&lt;br&gt;unabhängig vom hier eingestellten Format!</source>
        <translation>&lt;b&gt;Note:&lt;/b&gt;&lt;br&gt;The &lt;b&gt;certificate export&lt;/b&gt; &lt;b&gt;always&lt;/b&gt; provides the names as &lt;b&gt;'first name surname'&lt;/b&gt;,&lt;br&gt;whatever format is set here!</translation>
    </message>
    <message>
        <source>&lt;b&gt;Hinweis:&lt;/b&gt;&lt;br&gt;Das gewählte &lt;b&gt;Dezimaltrennzeichen gilt nur für die Ausgabe&lt;/b&gt; (Starterliste, Wertungsblatt etc.). &lt;br&gt; Beim Einlesen/Import werden immer beide Trennzeichen unterstützt.</source>
        <translation>&lt;b&gt;Note:&lt;/b&gt;&lt;br&gt;The chosen &lt;b&gt;decimal separator applies to output only&lt;/b&gt; (starter list, score sheet etc.). &lt;br&gt; Reading/importing always accepts both separators.</translation>
    </message>
</context>
<context>
    <name>StartgemeinschaftEdit</name>
    <message>
        <source>&lt;br&gt;Geben Sie hier die Disziplinen ein, in denen Startgemeinschaften&lt;br&gt;d.h. &lt;b&gt;Sportler aus mehreren Vereinen&lt;/b&gt; zugelassen sind.&lt;br&gt;&lt;br&gt;Beachten Sie hierbei bitte die &lt;b&gt;nationalen Regelungen&lt;b&gt;.&lt;br&gt;</source>
        <translation>&lt;br&gt;Enter here the disciplines in which start communities,&lt;br&gt;i.e. &lt;b&gt;riders from several clubs&lt;/b&gt;, are admitted.&lt;br&gt;&lt;br&gt;Please mind the &lt;b&gt;national rules&lt;b&gt;.&lt;br&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;Hinweise zu nationalen Regelungen:&lt;/b&gt;&lt;p&gt;Derzeit sind keine nationalen Einschränkungen bekannt.</source>
        <translation>&lt;b&gt;Notes on national rules:&lt;/b&gt;&lt;p&gt;No national restrictions are known at present.</translation>
    </message>
</context>
<context>
    <name>ZozozOptionenPrint</name>
    <message>
        <source>Kopfzeile:</source>
        <translation>Header:</translation>
    </message>
    <message>
        <source>Starterliste</source>
        <translation>Starter list</translation>
    </message>
    <message>
        <source>volle Breite</source>
        <translation>full width</translation>
    </message>
    <message>
        <source>max. Höhe [mm]:</source>
        <translation>max. height [mm]:</translation>
    </message>
    <message>
        <source>(standard: 17mm)</source>
        <translation>(default: 17mm)</translation>
    </message>
    <message>
        <source>&lt;b&gt;Klicken Sie auf die Logos&lt;/b&gt; links bzw. rechts, um dieses zu ändern.&lt;br&gt;Wählen Sie eine nicht darstellbare Datei, um ein Logo zu löschen.</source>
        <translation>&lt;b&gt;Click the logos&lt;/b&gt; on the left or right to change them.&lt;br&gt;Choose a file that is no picture to delete a logo.</translation>
    </message>
    <message>
        <source>ca. 1050x640 pixel</source>
        <translation>approx. 1050x640 pixels</translation>
    </message>
    <message>
        <source>ca. 4200x420 pixel</source>
        <translation>approx. 4200x420 pixels</translation>
    </message>
    <message>
        <source>Logo Auswahl</source>
        <translation>Logo selection</translation>
    </message>
    <message>
        <source>Das logo kann nicht gespeichert werden.</source>
        <translation>The logo cannot be stored.</translation>
    </message>
    <message>
        <source>%1&lt;br&gt;kann nicht angezeigt werden.</source>
        <translation>%1&lt;br&gt;cannot be shown.</translation>
    </message>
</context>
<context>
    <name>ZozozOptionen</name>
    <message>
        <source>Optionen</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Allgemein</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Disziplinen</source>
        <translation>Disciplines</translation>
    </message>
    <message>
        <source>Startgemeinschaften</source>
        <translation>Start communities</translation>
    </message>
    <message>
        <source>Zeiten</source>
        <translation>Times</translation>
    </message>
    <message>
        <source>Nenngeld</source>
        <translation>Entry fees</translation>
    </message>
    <message>
        <source>Quali</source>
        <translation>Qualification</translation>
    </message>
    <message>
        <source>Faktoren</source>
        <translation>Factors</translation>
    </message>
</context>
<context>
    <name>LizenzControlCreator</name>
    <message>
        <source>Checklisten</source>
        <translation>Check lists</translation>
    </message>
    <message>
        <source>Lizenzkontrolle</source>
        <translation>Licence check</translation>
    </message>
    <message>
        <source>Lister aller Sportler sortiert nach Verein</source>
        <translation>List of all athletes by club</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>zusätzlich alle Starts pro Sportler</source>
        <translation>also every start of each athlete</translation>
    </message>
    <message>
        <source>Startausfälle</source>
        <translation>Absent starters</translation>
    </message>
    <message>
        <source>&lt;H1&gt;Die Ergebnisliste konnte nicht gelesen werden.&lt;/H1&gt;</source>
        <translation>&lt;H1&gt;The result list could not be read.&lt;/H1&gt;</translation>
    </message>
    <message>
        <source>&lt;H1&gt;z.Z liegen keine Startausfälle vor.&lt;/H1&gt;</source>
        <translation>&lt;H1&gt;There are no absent starters at present.&lt;/H1&gt;</translation>
    </message>
</context>
<context>
    <name>StatisticsCreator</name>
    <message>
        <source>Jury Statistik</source>
        <translation>Jury statistics</translation>
    </message>
    <message>
        <source>Creator nicht instanziiert!</source>
        <translation>Creator not instantiated!</translation>
    </message>
    <message>
        <source>Die Ergebnisliste ist noch leer!</source>
        <translation>The result list is still empty!</translation>
    </message>
    <message>
        <source>Wettkampfdaten nicht gefunden!</source>
        <translation>Competition data not found!</translation>
    </message>
</context>
<context>
    <name>WertungsBogenCreator</name>
    <message>
        <source>Wertungsbogen</source>
        <translation>Routine sheet</translation>
    </message>
    <message>
        <source>Sprache entsprechend Nation</source>
        <translation>Language by nation</translation>
    </message>
    <message>
        <source>Sprache für den Ausdruck wird anhand der Nation des Starters bestimmt</source>
        <translation>The printout's language is chosen by the starter's nation</translation>
    </message>
    <message>
        <source>alle Vereine</source>
        <translation>all clubs</translation>
    </message>
    <message>
        <source>alle Starter</source>
        <translation>all starters</translation>
    </message>
    <message>
        <source>Starter '%1' nicht gefunden!
</source>
        <translation>Starter '%1' not found!
</translation>
    </message>
</context>
<context>
    <name>WertungsBlattCreator</name>
    <message>
        <source>Wertungsblatt</source>
        <translation>Judges' scoring sheet</translation>
    </message>
    <message>
        <source>Wertungsbogen ID='%1' nicht gefunden!&lt;br&gt;</source>
        <translation>Routine sheet ID='%1' not found!&lt;br&gt;</translation>
    </message>
    <message>
        <source>Starter '%1' ist noch nicht gewertet.&lt;br&gt;</source>
        <translation>Starter '%1' has not been scored yet.&lt;br&gt;</translation>
    </message>
    <message>
        <source>Starter '%1' hat Attest/Fehlt.&lt;br&gt;</source>
        <translation>Starter '%1' has a medical certificate/is absent.&lt;br&gt;</translation>
    </message>
</context>
<context>
    <name>ZozozPrintDialog</name>
    <message>
        <source>Disziplinangabe</source>
        <translation>Discipline</translation>
    </message>
    <message>
        <source>Sie haben die Starterliste viel mit dem Expertenmodus erstellt.&lt;br&gt;&lt;br&gt;Haben Sie dabei die Starter unabhängig von den Disziplinen sortiert und es ist sinnvoll die &lt;b&gt;Disziplin pro Starter anzugeben&lt;/b&gt;?&lt;br&gt;</source>
        <translation>You built much of the start list in expert mode.&lt;br&gt;&lt;br&gt;Did you order the starters regardless of their disciplines, so that it makes sense to &lt;b&gt;print the discipline with each starter&lt;/b&gt;?&lt;br&gt;</translation>
    </message>
</context>
<context>
    <name>StartgeldCreator</name>
    <message>
        <source>Nenngeldquittungen</source>
        <translation>Entry-fee receipts</translation>
    </message>
    <message>
        <source>alle Vereine</source>
        <translation>all clubs</translation>
    </message>
    <message>
        <source>Übersicht</source>
        <translation>Overview</translation>
    </message>
    <message>
        <source>Wettkampfdaten nicht gefunden!</source>
        <translation>Competition data not found!</translation>
    </message>
    <message>
        <source>Nenngeld</source>
        <translation>Entry fee</translation>
    </message>
    <message>
        <source>gezahlt</source>
        <translation>paid</translation>
    </message>
    <message>
        <source>Gesamt:</source>
        <translation>Total:</translation>
    </message>
    <message>
        <source>Nenngeldquittung</source>
        <translation>Entry-fee receipt</translation>
    </message>
    <message>
        <source>+ Porto</source>
        <translation>+ postage</translation>
    </message>
    <message>
        <source>Unterschrift Empfänger</source>
        <translation>Signature of recipient</translation>
    </message>
</context>
<context>
    <name>BdrDocCreator</name>
    <message>
        <source>BDR Dokumente</source>
        <translation>BDR documents</translation>
    </message>
    <message>
        <source>Ergebnisse LV-Meisterschaft</source>
        <translation>State championship results</translation>
    </message>
    <message>
        <source>&lt;H1&gt;Es ist noch kein Wettkampf definiert.&lt;/H1&gt;</source>
        <translation>&lt;H1&gt;No competition has been defined yet.&lt;/H1&gt;</translation>
    </message>
    <message>
        <source>Der Wettkampf ist nicht als &lt;b&gt;Qualifikation&lt;/b&gt; gekennzeichnet!&lt;p&gt;Bitte füllen Sie die Spalten&lt;br&gt;&lt;b&gt;'Qualifikationspunkte'&lt;/b&gt; und &lt;b&gt;'IstQualifiziert'&lt;/b&gt; aus!!&lt;br&gt;&lt;br&gt;Alternativ können Sie die Wettkampf noch als &lt;b&gt;Qualifikation&lt;/b&gt; kennzeichnen und die &lt;b&gt;Qualifikationspunkte unter Optionen&lt;/b&gt; eintragen.</source>
        <translation>The competition is not marked as a &lt;b&gt;qualification&lt;/b&gt;!&lt;p&gt;Please fill in the columns&lt;br&gt;&lt;b&gt;'Qualifikationspunkte'&lt;/b&gt; and &lt;b&gt;'IstQualifiziert'&lt;/b&gt;!!&lt;br&gt;&lt;br&gt;Alternatively you can still mark the competition as a &lt;b&gt;qualification&lt;/b&gt; and enter the &lt;b&gt;qualification points under Options&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>LV Auswahl</source>
        <translation>State association</translation>
    </message>
    <message>
        <source>&lt;html&gt;Bitte wählen Sie &lt;b&gt;Ihren Landesverband&lt;/b&gt; aus</source>
        <translation>&lt;html&gt;Please choose &lt;b&gt;your state association&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Folgende Starter sind mit &lt;b&gt;Attest/Fehlt&lt;/b&gt; gemeldet, könnten aber zur &lt;b&gt;Bezirksmeisterschaft die Quali zur DM&lt;/b&gt; geschafft haben:&lt;ul&gt;</source>
        <translation>The following starters are entered with &lt;b&gt;medical certificate/absent&lt;/b&gt;, but might have reached the &lt;b&gt;qualification for the national championship at the district championship&lt;/b&gt;:&lt;ul&gt;</translation>
    </message>
    <message>
        <source>&lt;/ul&gt;&lt;br&gt;&lt;b&gt;Bitte prüfen Sie dies und ergänzen ggf. das Ergebnis!&lt;/b&gt;</source>
        <translation>&lt;/ul&gt;&lt;br&gt;&lt;b&gt;Please check this and complete the result where needed!&lt;/b&gt;</translation>
    </message>
</context>
<context>
    <name>MedaillenDocCreator</name>
    <message>
        <source>Medaillenübersicht</source>
        <translation>Medal overview</translation>
    </message>
    <message>
        <source>AK %1</source>
        <translation>AC %1</translation>
    </message>
    <message>
        <source>Wettkampfdaten nicht gefunden!</source>
        <translation>Competition data not found!</translation>
    </message>
    <message>
        <source>Übersicht</source>
        <translation>Overview</translation>
    </message>
    <message>
        <source>Starter pro Disziplin:</source>
        <translation>Starters per discipline:</translation>
    </message>
    <message>
        <source>totale Summen:</source>
        <translation>Grand totals:</translation>
    </message>
    <message>
        <source>Disziplinen:</source>
        <translation>Disciplines:</translation>
    </message>
    <message>
        <source>Starter:</source>
        <translation>Starters:</translation>
    </message>
    <message>
        <source>Sportler:</source>
        <translation>Athletes:</translation>
    </message>
    <message>
        <source>Doppelstarter:</source>
        <translation>Multiple starters:</translation>
    </message>
    <message>
        <source>Medaillen und Sportler pro Disziplin:</source>
        <translation>Medals and athletes per discipline:</translation>
    </message>
    <message>
        <source>Starter</source>
        <translation>Starters</translation>
    </message>
    <message>
        <source>Sportler</source>
        <translation>Athletes</translation>
    </message>
    <message>
        <source>Gold</source>
        <translation>Gold</translation>
    </message>
    <message>
        <source>Silber</source>
        <translation>Silver</translation>
    </message>
    <message>
        <source>Bronze</source>
        <translation>Bronze</translation>
    </message>
    <message>
        <source>weitere</source>
        <translation>Further</translation>
    </message>
    <message>
        <source>SUMME:</source>
        <translation>TOTAL:</translation>
    </message>
</context>
<context>
    <name>ZozozUrkundenExport</name>
    <message>
        <source>Tolka UrkundenExport - Qt</source>
        <translation>Tolka certificate export - Qt</translation>
    </message>
    <message>
        <source>Urkunden Export</source>
        <translation>Certificate export</translation>
    </message>
    <message>
        <source>Erstellt eine Textdatei im ausgewählten Verzeichnis</source>
        <translation>Creates a text file in the chosen directory</translation>
    </message>
    <message>
        <source>Sonderbehandlung 2er Geschwister</source>
        <translation>Special treatment of pair siblings</translation>
    </message>
    <message>
        <source>Mit dieser Option werden 2ER Geschwister wie folgt exportiert:
Sportler1='Vorname' Sportler2='Vorname Nachname' </source>
        <translation>With this option, PAIR siblings are exported as follows:
Sportler1='first name' Sportler2='first name last name' </translation>
    </message>
    <message>
        <source>alle Starter (auch Attest/Fehlt)</source>
        <translation>all starters (also medical certificate/absent)</translation>
    </message>
    <message>
        <source>Mit dieser Option werden ALLE Starter exportiert,
auch wenn sie (noch) nicht gewertet sind.
Diese Option ist sinnvoll, um die Urkundenvorlage zu testen.</source>
        <translation>With this option ALL starters are exported,
even when they have not been scored (yet).
This option is useful to test the certificate template.</translation>
    </message>
    <message>
        <source>Disziplinart zusammen</source>
        <translation>discipline types together</translation>
    </message>
    <message>
        <source>Mit dieser Option werden die Starter aller Alterklasse und Geschlecht einer Disziplinart
in eine Datei geschrieben. (hilfreich bei wenig Startern pro Altersklasse)</source>
        <translation>With this option the starters of every age class and sex of a discipline type
are written into one file. (helpful with few starters per age class)</translation>
    </message>
    <message>
        <source>Platzierung mit Faktoren</source>
        <translation>places with factors</translation>
    </message>
    <message>
        <source>Mit dieser Option wird die Platzierung über alle Starter mit Hilfe der Faktoren
ermittelt. (z.B. Weinpreis)</source>
        <translation>With this option the places over all starters are found with the help of the factors.
(e.g. wine prize)</translation>
    </message>
    <message>
        <source>Punkte mit Faktoren</source>
        <translation>points with factors</translation>
    </message>
    <message>
        <source>Mit dieser Option werden sie ausgefahrenen Punkte mit Faktoren
ermittelt. (z.B. Weinpreis)</source>
        <translation>With this option the scored points are multiplied by the factors.
(e.g. wine prize)</translation>
    </message>
    <message>
        <source>Optionen:</source>
        <translation>Options:</translation>
    </message>
    <message>
        <source>Wettkampfdaten nicht gefunden</source>
        <translation>Competition data not found</translation>
    </message>
    <message>
        <source>Urkunden</source>
        <translation>Certificates</translation>
    </message>
    <message>
        <source>Urkundendatei &lt;b&gt;'%1'&lt;/b&gt; erstellt.</source>
        <translation>Certificate file &lt;b&gt;'%1'&lt;/b&gt; created.</translation>
    </message>
    <message>
        <source>Die Urkundendateien wurden pro Disziplin im Verzeichnis: &lt;b&gt;'%1'&lt;/b&gt; erstellt.</source>
        <translation>The certificate files were created per discipline in the directory: &lt;b&gt;'%1'&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Für die ausgewählte Disziplin stehen &lt;b&gt;noch keine Ergebnisse&lt;/b&gt; zur Verfügung.&lt;br&gt;&lt;br&gt;Es wurde keine Datei erzeugt!</source>
        <translation>There are &lt;b&gt;no results yet&lt;/b&gt; for the chosen discipline.&lt;br&gt;&lt;br&gt;No file was created!</translation>
    </message>
    <message>
        <source>Folgende Urkundendateien konnten &lt;b&gt;nicht geschrieben&lt;/b&gt; werden:&lt;ul&gt;%1&lt;/ul&gt;Bitte prüfen Sie das Verzeichnis und die Rechte.</source>
        <translation>The following certificate files could &lt;b&gt;not be written&lt;/b&gt;:&lt;ul&gt;%1&lt;/ul&gt;Please check the directory and its permissions.</translation>
    </message>
</context>
<context>
    <name>UciDocCreator</name>
    <message>
        <source>Spezialitäten</source>
        <translation>Specialities</translation>
    </message>
    <message>
        <source>UCI ranking</source>
        <translation>UCI ranking</translation>
    </message>
    <message>
        <source>ETC Wertung</source>
        <translation>ETC team ranking</translation>
    </message>
    <message>
        <source>Ergebnisse mit Faktoren</source>
        <translation>Results with factors</translation>
    </message>
    <message>
        <source>Abzug</source>
        <translation>Deductions</translation>
    </message>
    <message>
        <source>Es ist noch kein Wettkampf definiert.</source>
        <translation>No competition has been defined yet.</translation>
    </message>
    <message>
        <source>Der Wettkampf ist nicht als UCI-Ranking definiert.</source>
        <translation>The competition is not defined as a UCI ranking event.</translation>
    </message>
    <message>
        <source>Die Vorlage '%1' konnte nicht gelesen werden.</source>
        <translation>The template '%1' could not be read.</translation>
    </message>
    <message>
        <source>Die Ergebnisse von '%1' konnten nicht gelesen werden, die Datei wurde nicht erstellt.</source>
        <translation>The results of '%1' could not be read; the file was not created.</translation>
    </message>
    <message>
        <source>Die Datei '%1' konnte nicht gespeichert werden!</source>
        <translation>The file '%1' could not be saved!</translation>
    </message>
    <message>
        <source>Es wurde je eine Excel Datei pro Disziplin erzeugt und die Ergebnisse eingetragen&lt;p&gt;Bitte prüfen Sie die Angaben!&lt;p&gt;&amp;nbsp;&lt;p&gt;&amp;nbsp;&lt;p&gt;&lt;p&gt;Im Arbeitsblatt &lt;b&gt;'General'&lt;/b&gt; müssen noch folgende Werte eingetragen werden:&lt;p&gt;* Competition Code&lt;p&gt;* Event Code&lt;p&gt;* Competitor type&lt;p&gt;* Result type</source>
        <translation>One Excel file per discipline was created and the results were entered&lt;p&gt;Please check the data!&lt;p&gt;&amp;nbsp;&lt;p&gt;&amp;nbsp;&lt;p&gt;&lt;p&gt;In the worksheet &lt;b&gt;'General'&lt;/b&gt; the following values still have to be entered:&lt;p&gt;* Competition Code&lt;p&gt;* Event Code&lt;p&gt;* Competitor type&lt;p&gt;* Result type</translation>
    </message>
    <message>
        <source>Die Ergebnisliste konnte nicht gelesen werden.</source>
        <translation>The result list could not be read.</translation>
    </message>
    <message>
        <source>Ausf.</source>
        <translation>Exec.</translation>
    </message>
    <message>
        <source>Schw.</source>
        <translation>Diff.</translation>
    </message>
    <message>
        <source>multi</source>
        <translation>multi</translation>
    </message>
    <message>
        <source>Ergebnis</source>
        <translation>Result</translation>
    </message>
<message>
        <source>Ergebnisse World Cup</source>
        <translation>World Cup results</translation>
    </message>
    <message>
        <source>Platz</source>
        <translation>Place</translation>
    </message>
    <message>
        <source>total</source>
        <translation>total</translation>
    </message>
    <message>
        <source>Der Wettkampf ist nicht als WorldCup definiert.</source>
        <translation>The competition is not defined as a World Cup.</translation>
    </message>
    <message>
        <source>Haben zur aktuellen Cup Serie bereits Wettkämpfe statt gefunden?&lt;p&gt;Wenn 'ja', kann nun die Excel Datei der bisherigen Ergebnisse als Grundlage verwendet werden.&lt;br&gt;&lt;b&gt;Möchten Sie die aktuellen Ergebnisse mit den bisherigen zusammenführen?&lt;/b&gt;</source>
        <translation>Have competitions of the current cup series already taken place?&lt;p&gt;If so, the Excel file of the results so far can now be used as the basis.&lt;br&gt;&lt;b&gt;Do you want to merge the current results with the earlier ones?&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Excel Cup Datei</source>
        <translation>Excel cup file</translation>
    </message>
    <message>
        <source>Cup Serie</source>
        <translation>Cup series</translation>
    </message>
    <message>
        <source>&lt;html&gt;In der Eingabedatei wurden die Daten von&lt;b&gt; %1 Runden gefunden&lt;/b&gt;.&lt;br&gt;&lt;br&gt;Als welche Runde sollen die &lt;b&gt;aktuellen Daten&lt;/b&gt; eingefügt werden?</source>
        <translation>&lt;html&gt;The input file holds the data of&lt;b&gt; %1 rounds&lt;/b&gt;.&lt;br&gt;&lt;br&gt;As which round shall the &lt;b&gt;current data&lt;/b&gt; be inserted?</translation>
    </message>
    <message>
        <source>Die Verarbeitung wurde abgebrochen.</source>
        <translation>Processing was cancelled.</translation>
    </message>
</context>
<context>
    <name>StartErgebnisList</name>
    <message>
        <source>Ergebnisse</source>
        <translation>Results</translation>
    </message>
    <message>
        <source>Punkte</source>
        <translation>Points</translation>
    </message>
</context>
</TS>
