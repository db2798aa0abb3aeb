<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>ApplicationWindow</name>
    <message>
        <source>Datei</source>
        <translation>XX-Datei</translation>
    </message>
</context>
<context>
    <name>LumoBaseText</name>
    <message>
        <source>DE</source>
        <translation>XX</translation>
    </message>
</context>
</TS>
