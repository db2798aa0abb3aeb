<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- German for the texts of the program that are English in the source (the rest is German
     there already); the build compiles it into DE/Ruvo.qm. -->
<TS version="2.1" language="de_DE" sourcelanguage="en_GB">
<context>
    <name>ApplicationWindow</name>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Stil</translation>
    </message>
    <message>
        <source>Fullscreen</source>
        <translation>Vollbild</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>Anwendung</translation>
    </message>
    <message>
        <source>Tutorials</source>
        <translation>Anleitungen</translation>
    </message>
    <message>
        <source>Sync Dialog</source>
        <translation>Abgleich</translation>
    </message>
</context>
<context>
    <name>CahkImport</name>
    <message>
        <source>invalid/empty sheet '%1' ignored!</source>
        <translation>Ungültiges oder leeres Tabellenblatt '%1' übersprungen!</translation>
    </message>
    <message>
        <source>invalid Sporter reference</source>
        <translation>ungültiger Verweis auf einen Sportler</translation>
    </message>
</context>
<context>
    <name>DateiDialog</name>
    <message>
        <source>interactive</source>
        <translation>interaktiv</translation>
    </message>
    <message>
        <source>%1 Import Dialog</source>
        <translation>%1 – Datei importieren</translation>
    </message>
    <message>
        <source>%1 Export Dialog</source>
        <translation>%1 – Datei exportieren</translation>
    </message>
</context>
<context>
    <name>DirectoryInput</name>
    <message>
        <source>Browse ...</source>
        <translation>Durchsuchen ...</translation>
    </message>
</context>
<context>
    <name>DorabXmlImport</name>
    <message>
        <source>file couldn't be opened</source>
        <translation>Die Datei kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>XML-Syntax-Error %1 (line %2, column %3)</source>
        <translation>XML-Syntaxfehler %1 (Zeile %2, Spalte %3)</translation>
    </message>
    <message>
        <source>invalid Sporter reference</source>
        <translation>ungültiger Verweis auf einen Sportler</translation>
    </message>
</context>
<context>
    <name>DurchfuehrungFenster</name>
    <message>
        <source>configure AutoPrint</source>
        <translation>Autoprint einrichten</translation>
    </message>
</context>
<context>
    <name>HelpViewer</name>
    <message>
        <source>%1 HelpViewer</source>
        <translation>%1 Hilfe</translation>
    </message>
</context>
<context>
    <name>HttpCompetitionWidget</name>
    <message>
        <source>Startlist</source>
        <translation>Startliste</translation>
    </message>
</context>
<context>
    <name>IfManager</name>
    <message>
        <source>router: </source>
        <translation>Router: </translation>
    </message>
    <message>
        <source>interface: </source>
        <translation>Schnittstelle: </translation>
    </message>
</context>
<context>
    <name>LumoBaseText</name>
    <message>
        <source>Browse...</source>
        <translation>Durchsuchen...</translation>
    </message>
</context>
<context>
    <name>LumoDBListing</name>
    <message>
        <source>child(ren)</source>
        <translation>Unterelemente</translation>
    </message>
</context>
<context>
    <name>LumoDocCreator</name>
    <message>
        <source>Print Document</source>
        <translation>Dokument drucken</translation>
    </message>
    <message>
        <source>Export PDF</source>
        <translation>PDF exportieren</translation>
    </message>
    <message>
        <source>PDF document ( *.pdf )</source>
        <translation>PDF-Dokument ( *.pdf )</translation>
    </message>
    <message>
        <source>Export Excel</source>
        <translation>Excel exportieren</translation>
    </message>
    <message>
        <source>CSV Text document ( *.csv )</source>
        <translation>CSV-Textdatei ( *.csv )</translation>
    </message>
    <message>
        <source>Export Word</source>
        <translation>Word exportieren</translation>
    </message>
    <message>
        <source>HTML document ( *.html )</source>
        <translation>HTML-Dokument ( *.html )</translation>
    </message>
</context>
<context>
    <name>MRichTextEdit</name>
    <message>
        <source>Heading 1</source>
        <translation>Überschrift 1</translation>
    </message>
    <message>
        <source>Heading 2</source>
        <translation>Überschrift 2</translation>
    </message>
    <message>
        <source>Heading 3</source>
        <translation>Überschrift 3</translation>
    </message>
    <message>
        <source>Heading 4</source>
        <translation>Überschrift 4</translation>
    </message>
    <message>
        <source>Monospace</source>
        <translation>Feste Breite</translation>
    </message>
    <message>
        <source>Paragraph formatting</source>
        <translation>Absatzformat</translation>
    </message>
    <message>
        <source>Font size</source>
        <translation>Schriftgröße</translation>
    </message>
    <message>
        <source>Bold (CTRL+B)</source>
        <translation>Fett (Strg+B)</translation>
    </message>
    <message>
        <source>Italic (CTRL+I)</source>
        <translation>Kursiv (Strg+I)</translation>
    </message>
    <message>
        <source>Underline (CTRL+U)</source>
        <translation>Unterstrichen (Strg+U)</translation>
    </message>
    <message>
        <source>Strike Out</source>
        <translation>Durchgestrichen</translation>
    </message>
    <message>
        <source>Align left</source>
        <translation>Linksbündig</translation>
    </message>
    <message>
        <source>Align center</source>
        <translation>Zentriert</translation>
    </message>
    <message>
        <source>Align right</source>
        <translation>Rechtsbündig</translation>
    </message>
    <message>
        <source>Bullet list</source>
        <translation>Aufzählung</translation>
    </message>
    <message>
        <source>Ordered list</source>
        <translation>Nummerierte Liste</translation>
    </message>
    <message>
        <source>Text foreground color</source>
        <translation>Textfarbe</translation>
    </message>
    <message>
        <source>clear formatting</source>
        <translation>Formatierung entfernen</translation>
    </message>
    <message>
        <source>Undo (CTRL+Z)</source>
        <translation>Rückgängig (Strg+Z)</translation>
    </message>
    <message>
        <source>Redo (CTRL+R)</source>
        <translation>Wiederholen (Strg+R)</translation>
    </message>
    <message>
        <source>Cut (CTRL+X)</source>
        <translation>Ausschneiden (Strg+X)</translation>
    </message>
    <message>
        <source>Copy (CTRL+C)</source>
        <translation>Kopieren (Strg+C)</translation>
    </message>
    <message>
        <source>Paste (CTRL+V)</source>
        <translation>Einfügen (Strg+V)</translation>
    </message>
</context>
<context>
    <name>MeldeImportEngine</name>
    <message>
        <source>Import Error
WbName='%1'

%2

%3</source>
        <translation>Importfehler
WbName='%1'

%2

%3</translation>
    </message>
</context>
<context>
    <name>PrintPreview</name>
    <message>
        <source>Export to PDF</source>
        <translation>Als PDF exportieren</translation>
    </message>
    <message>
        <source>Export to pixmap</source>
        <translation>Als Bild exportieren</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>Are sure you want to delete '%1'?</source>
        <translation>Sind Sie sicher, dass Sie '%1' löschen möchten?</translation>
    </message>
</context>
<context>
    <name>QMessageBox</name>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>TolkaClock</name>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
</context>
<context>
    <name>TolkaClockConfig</name>
    <message>
        <source>Set+
Start</source>
        <translation>Setzen+
Start</translation>
    </message>
    <message>
        <source>Beep</source>
        <translation>Piepton</translation>
    </message>
</context>
<context>
    <name>Wertungsbogen</name>
    <message>
        <source>Altersklasse nicht getestet --- no Reglement-Database</source>
        <translation>Altersklasse nicht getestet --- keine Reglement-Datenbank</translation>
    </message>
    <message>
        <source>Übungen nicht getestet --- no Reglement-Database</source>
        <translation>Übungen nicht getestet --- keine Reglement-Datenbank</translation>
    </message>
    <message>
        <source>Übergänge nicht getestet --- no Reglement-Database</source>
        <translation>Übergänge nicht getestet --- keine Reglement-Datenbank</translation>
    </message>
    <message>
        <source>Einzeln nicht getestet --- no Reglement-Database</source>
        <translation>Einzeln nicht getestet --- keine Reglement-Datenbank</translation>
    </message>
    <message>
        <source>Standdrehungen nicht getestet --- no Reglement-Database</source>
        <translation>Standdrehungen nicht getestet --- keine Reglement-Datenbank</translation>
    </message>
    <message>
        <source>Reglement-Database Fehler</source>
        <translation>Reglement-Datenbank Fehler</translation>
    </message>
</context>
<context>
    <name>XmlImport</name>
    <message>
        <source>file couldn't be opened</source>
        <translation>Die Datei kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>invalid Sporter reference</source>
        <translation>ungültiger Verweis auf einen Sportler</translation>
    </message>
</context>
<context>
    <name>ZozozCustomerConfig</name>
    <message>
        <source>Rekord Type</source>
        <translation>Rekordtyp</translation>
    </message>
    <message>
        <source>Icon</source>
        <translation>Symbol</translation>
    </message>
    <message>
        <source>update URL</source>
        <translation>Adresse der Aktualisierung</translation>
    </message>
</context>
<context>
    <name>ZozozEmail</name>
    <message>
        <source>select File</source>
        <translation>Datei auswählen</translation>
    </message>
    <message>
        <source>PDF (*.pdf *.PDF);;all files (*)</source>
        <translation>PDF (*.pdf *.PDF);;alle Dateien (*)</translation>
    </message>
</context>
<context>
    <name>ZozozNetEngine</name>
    <message>
        <source>Network connection unusable!</source>
        <translation>Netzwerkverbindung nicht nutzbar!</translation>
    </message>
    <message>
        <source>Chief %1 connected.</source>
        <translation>Chief %1 verbunden.</translation>
    </message>
    <message>
        <source>Chief %1 DISconnected.</source>
        <translation>Chief %1 GETRENNT.</translation>
    </message>
    <message>
        <source>requesting results from Chief %1 ...</source>
        <translation>fordere Ergebnisse vom Chief %1 an ...</translation>
    </message>
    <message>
        <source>sende Wettkampf to Chief %1 ...</source>
        <translation>sende Wettkampf an Chief %1 ...</translation>
    </message>
    <message>
        <source>Got out-of-band Wettkampf from Chief %1 ...</source>
        <translation>Wettkampf außer der Reihe vom Chief %1 erhalten ...</translation>
    </message>
    <message>
        <source>Ignoring out-of-band Ergebnislist from Chief %1 ...</source>
        <translation>Ergebnisliste außer der Reihe vom Chief %1 übergangen ...</translation>
    </message>
</context>
<context>
    <name>ZozozRecordsBase</name>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
</context>
</TS>
