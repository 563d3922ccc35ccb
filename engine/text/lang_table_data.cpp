// The texts of the library in 13 languages: row 0 the language names, rows 1..60 one user text
// each. Column order: English (the key), German, French, Spanish, Italian, Finnish, Dutch,
// Chinese (Simplified), Chinese (Traditional), Japanese, Norwegian, Danish, Swedish.
//
// Some cells keep the English text on purpose. Two cells hold special spaces: the French
// "ReScan please" ends in a no-break space, and the Japanese "Clear / New Patient" has an
// ideographic space after its slash. French questions and colons are preceded by a no-break
// space, as French typography wants.
#include "engine/text/lang_table.h"

// clang-format off
const char16_t* const LangTexts[LangTextRows][LangColumns] = {
    // 0 language names
    {u"English", u"German", u"French", u"Spanish", u"Italian", u"Finnish", u"Dutch",
     u"Chinese (Simplified)", u"Chinese (Traditional)", u"Japanese", u"Norwegian", u"Danish",
     u"Swedish"},
    // 1 Male
    {u"Male", u"Mann", u"Homme", u"Hombre", u"Uomo", u"Mies", u"Man", u"男性", u"男性", u"男性", u"Mann",
     u"Mand", u"Man"},
    // 2 Female
    {u"Female", u"Frau", u"Femme", u"Mujer", u"Donna", u"Nainen", u"Vrouw", u"女性", u"女性", u"女性",
     u"Kvinne", u"Kvinde", u"Kvinna"},
    // 3 Pediatric
    {u"Pediatric", u"Pädiatrisch", u"Pédiatrique", u"Pediátrico", u"Pediatrico", u"Lapsi",
     u"Pediatrisch", u"儿童", u"兒童", u"小児", u"Pediatrisk", u"Pædiatrisk", u"Pediatrisk"},
    // 4 Obese
    {u"Obese", u"Adipös", u"Obèse", u"Obeso", u"Obeso", u"Lihava", u"Obees", u"肥胖", u"肥胖", u"肥満",
     u"Overvektig", u"Overvægtig", u"Överviktig"},
    // 5 Pre-Scan
    {u"Pre-Scan", u"Vorscan", u"Pré-scan", u"Pre-exploración", u"Pre-scansione", u"Esiskannaus",
     u"Pre-scan", u"预扫描", u"預掃描", u"プレスキャン", u"Forskanning", u"Forscanning", u"Förskanning"},
    // 6 Scan
    {u"Scan", u"Scan", u"Scan", u"Explorar", u"Scansiona", u"Skannaa", u"Scan", u"扫描", u"掃描",
     u"スキャン", u"Skann", u"Scan", u"Skanna"},
    // 7 Clear/Restart
    {u"Clear/Restart", u"Löschen/Neustart", u"Effacer/Redémarrer", u"Limpiar/Reiniciar",
     u"Cancella/Riavvia", u"Tyhjennä/Aloita alusta", u"Wissen/Herstarten", u"清除/重新开始", u"清除/重新開始",
     u"クリア/再起動", u"Slett/Start på nytt", u"Slet/Genstart", u"Radera/Starta om"},
    // 8 Save
    {u"Save", u"Speichern", u"Enregistrer", u"Guardar", u"Salva", u"Tallenna", u"Opslaan", u"保存",
     u"儲存", u"保存", u"Lagre", u"Gem", u"Spara"},
    // 9 Load
    {u"Load", u"Laden", u"Charger", u"Cargar", u"Carica", u"Lataa", u"Laden", u"加载", u"載入", u"読み込み",
     u"Last inn", u"Indlæs", u"Läs in"},
    // 10 Print
    {u"Print", u"Drucken", u"Imprimer", u"Imprimir", u"Stampa", u"Tulosta", u"Afdrukken", u"打印",
     u"列印", u"印刷", u"Skriv ut", u"Udskriv", u"Skriv ut"},
    // 11 Setup
    {u"Setup", u"Einstellungen", u"Configuration", u"Configuración", u"Impostazioni", u"Asetukset",
     u"Instellingen", u"设置", u"設定", u"設定", u"Oppsett", u"Opsætning", u"Inställningar"},
    // 12 Done
    {u"Done", u"Fertig", u"Terminé", u"Listo", u"Fine", u"Valmis", u"Gereed", u"完成", u"完成", u"完了",
     u"Ferdig", u"Færdig", u"Klar"},
    // 13 Cancel
    {u"Cancel", u"Abbrechen", u"Annuler", u"Cancelar", u"Annulla", u"Peruuta", u"Annuleren", u"取消",
     u"取消", u"キャンセル", u"Avbryt", u"Annuller", u"Avbryt"},
    // 14 Phantom
    {u"Phantom", u"Phantom", u"Fantôme", u"Fantoma", u"Fantoccio", u"Fantomi", u"Fantoom", u"体模",
     u"體模", u"ファントム", u"Fantom", u"Fantom", u"Fantom"},
    // 15 Patient ID#
    {u"Patient ID#", u"Patienten-ID", u"ID patient", u"ID paciente", u"ID paziente",
     u"Potilastunnus", u"Patiënt-ID", u"患者ID", u"病患ID", u"患者ID", u"Pasient-ID", u"Patient-ID",
     u"Patient-ID"},
    // 16 Patient
    {u"Patient", u"Patient", u"Patient", u"Paciente", u"Paziente", u"Potilas", u"Patiënt", u"患者",
     u"病患", u"患者", u"Pasient", u"Patient", u"Patient"},
    // 17 Gender
    {u"Gender", u"Geschlecht", u"Sexe", u"Sexo", u"Sesso", u"Sukupuoli", u"Geslacht", u"性别", u"性別",
     u"性別", u"Kjønn", u"Køn", u"Kön"},
    // 18 Hospital ID
    {u"Hospital ID", u"Klinik-ID", u"ID hôpital", u"ID hospital", u"ID ospedale", u"Sairaalatunnus",
     u"Ziekenhuis-ID", u"医院ID", u"醫院ID", u"病院ID", u"Sykehus-ID", u"Hospitals-ID", u"Sjukhus-ID"},
    // 19 Facility
    {u"Facility", u"Einrichtung", u"Établissement", u"Centro", u"Struttura", u"Toimipaikka",
     u"Instelling", u"机构", u"機構", u"施設", u"Institusjon", u"Institution", u"Vårdenhet"},
    // 20 Serial no. Probe
    {u"Serial no. Probe", u"Seriennr. der Sonde", u"N° de série sonde", u"Nº Serie sonda",
     u"Nr. serie sonda", u"Anturin sarjanumero", u"Probe serienummer", u"探头序列号", u"探頭序列號",
     u"プローブのシリアル番号", u"Probe serienummer", u"Probe serienummer", u"Probe serienummer"},
    // 21 Serial no. PC
    {u"Serial no. PC", u"Seriennr. des Rechners", u"N° de série PC", u"Nº Serie PC",
     u"Nr. serie PC", u"PC:n sarjanumero", u"PC serienummer", u"PC序列号", u"PC序列号", u"Serial no. PC",
     u"PC Serienummer", u"PC serienummer", u"PC serienummer"},
    // 22 PC/Probe
    {u"PC/Probe", u"PC/Sonde", u"PC/Sonde", u"PC/Sonda", u"PC/Sonda", u"PC/Anturi", u"PC/Probe",
     u"PC/探头", u"PC/探頭", u"PC/プローブ", u"PC/Probe", u"PC/Probe", u"PC/Probe"},
    // 23 Date/Time
    {u"Date/Time", u"Datum/Uhrzeit", u"Date/Heure", u"Fecha/Hora", u"Data/Ora", u"Päivämäärä/Aika",
     u"Datum/Tijd", u"日期/时间", u"日期/時間", u"日付/時刻", u"Dato/Tid", u"Dato/Tid", u"Datum/Tid"},
    // 24 Scanning
    {u"Scanning", u"Scannen", u"Acquisition", u"Exploración", u"Scansione", u"Skannaus", u"Scannen",
     u"扫描状态", u"掃描狀態", u"スキャン状態", u"Skanning", u"Scanning", u"Skanning"},
    // 25 Battery
    {u"Battery", u"Akku", u"Batterie", u"Batería", u"Batteria", u"Akku", u"Batterij", u"电池", u"電池",
     u"バッテリー", u"Batteri", u"Batteri", u"Batteri"},
    // 26 System
    {u"System", u"System", u"Système", u"Sistema", u"Sistema", u"Järjestelmä", u"Systeem", u"系统",
     u"系統", u"システム", u"System", u"System", u"System"},
    // 27 Max. V.
    {u"Max. V.", u"Max. V.", u"V. max.", u"V. máx.", u"V. max", u"Maks. til.", u"Max. V.", u"最大容量",
     u"最大容量", u"最大容量", u"Maks. V.", u"Maks. V.", u"Max. V."},
    // 28 Curr. V.
    {u"Curr. V.", u"Akt. V.", u"V. act.", u"V. act.", u"V. att.", u"Nyk. til.", u"Huid. V.",
     u"当前容量", u"目前容量", u"現在の容量", u"Nåv. V.", u"Akt. V.", u"Akt. V."},
    // 29 ReScan please
    {u"ReScan please", u"Bitte erneut scannen", u"Re-scannez S.V.P.\u00A0",
     u"Vuelva a explorar P.F.", u"Ripetere scansione P.F.", u"Virheellinen mittaus", u"ReScan aub",
     u"请重新扫描", u"请重新扫描", u"お願いし再スキャンする", u"Skann på nytt", u"Scan igen", u"Skanna om"},
    // 30 Exit
    {u"Exit", u"Beenden", u"Quitter", u"Salir", u"Esci", u"Lopeta", u"Afsluiten", u"退出", u"結束",
     u"終了", u"Avslutt", u"Afslut", u"Avsluta"},
    // 31 Do you want to exit Belmarin?
    {u"Do you want to exit Belmarin?", u"Möchten Sie Belmarin beenden?",
     u"Voulez-vous quitter Belmarin\u00A0?", u"¿Desea salir de Belmarin?", u"Uscire da Belmarin?",
     u"Haluatko lopettaa Belmarinin?", u"Wilt u Belmarin afsluiten?", u"是否退出Belmarin？",
     u"是否結束Belmarin？", u"Belmarinを終了しますか？", u"Vil du avslutte Belmarin?",
     u"Vil du afslutte Belmarin?", u"Vill du avsluta Belmarin?"},
    // 32 Yes
    {u"Yes", u"Ja", u"Oui", u"Sí", u"Sì", u"Kyllä", u"Ja", u"是", u"是", u"はい", u"Ja", u"Ja", u"Ja"},
    // 33 No
    {u"No", u"Nein", u"Non", u"No", u"No", u"Ei", u"Nee", u"否", u"否", u"いいえ", u"Nei", u"Nej",
     u"Nej"},
    // 34 No Scanner found
    {u"No Scanner found", u"Keine Sonde gefunden", u"Scanner introuvable", u"Escaner no encontrado",
     u"Scanner non trovato", u"Skanneria ei löytynyt", u"Geen probe gevonden", u"没有发现扫描仪",
     u"没有发现扫描仪", u"見つかりませんデバイス", u"Ingen skanner funnet", u"Ingen scanner fundet",
     u"Ingen probe funnen"},
    // 35 Belmarin KX SW Version
    {u"Belmarin KX SW Version", u"Belmarin KX SW-Version", u"Version logicielle Belmarin KX",
     u"Versión SW Belmarin KX", u"Versione SW Belmarin KX", u"Belmarin KX -ohjelmistoversio",
     u"Belmarin KX SW-versie", u"Belmarin KX 软件版本", u"Belmarin KX 軟體版本", u"Belmarin KX ソフトウェアバージョン",
     u"Belmarin KX SW-versjon", u"Belmarin KX SW-version", u"Belmarin KX SW-version"},
    // 36 Probe SW Version
    {u"Probe SW Version", u"Sonden-SW-Version", u"Version logicielle sonde", u"Versión SW sonda",
     u"Versione SW sonda", u"Anturin ohjelmistoversio", u"Probe SW-versie", u"探头软件版本", u"探頭軟體版本",
     u"プローブのソフトウェアバージョン", u"Probe SW-versjon", u"Probe SW-version", u"Probe SW-version"},
    // 37 Sw.Ver:
    {u"Sw.Ver:", u"SW-Version:", u"Version SW\u00A0:", u"Versión SW:", u"Versione SW:",
     u"SW-versio:", u"SW-versie:", u"软件版本：", u"軟體版本：", u"SWバージョン：", u"SW-versjon:", u"SW-version:",
     u"SW-version:"},
    // 38 uC. Ver:
    {u"uC. Ver:", u"µC-Version:", u"Version µC\u00A0:", u"Versión µC:", u"Versione µC:",
     u"µC-versio:", u"µC-versie:", u"微控制器版本：", u"微控制器版本：", u"マイコンバージョン：", u"µC-versjon:",
     u"µC-version:", u"µC-version:"},
    // 39 FPGA Ver:
    {u"FPGA Ver:", u"FPGA-Version:", u"Version FPGA\u00A0:", u"Versión FPGA:", u"Versione FPGA:",
     u"FPGA-versio:", u"FPGA-versie:", u"FPGA版本：", u"FPGA版本：", u"FPGAバージョン：", u"FPGA-versjon:",
     u"FPGA-version:", u"FPGA-version:"},
    // 40 Number of Scans
    {u"Number of Scans", u"Anzahl Scans", u"Nombre de scans", u"Número de exploraciones",
     u"Numero di scansioni", u"Skannausten määrä", u"Aantal scans", u"扫描次数", u"掃描次數", u"スキャン数",
     u"Antall skanninger", u"Antal scanninger", u"Antal skanningar"},
    // 41 Hysterectomy
    {u"Hysterectomy", u"Hysterektomie", u"Hystérectomie", u"Histerectomía", u"Isterectomia",
     u"Kohdunpoisto", u"Hysterectomie", u"子宫切除", u"子宮切除", u"子宮摘出", u"Hysterektomi", u"Hysterektomi",
     u"Hysterektomi"},
    // 42 Scan Depth [cm]
    {u"Scan Depth [cm]", u"Scantiefe [cm]", u"Profondeur de scan [cm]", u"Profundidad [cm]",
     u"Profondità [cm]", u"Skannaussyvyys [cm]", u"Scandiepte [cm]", u"扫描深度 [cm]", u"掃描深度 [cm]",
     u"スキャン深度 [cm]", u"Skannedybde [cm]", u"Scanningsdybde [cm]", u"Skanningsdjup [cm]"},
    // 43 Clear / New Patient
    {u"Clear / New Patient", u"Löschen / Neuer Patient", u"Effacer / Nouveau Patient",
     u"Limpiar / Nuevo Paciente", u"Cancellare / Nuovo Paziente", u"Tyhjentää / Uusi potilas",
     u"Klaar / Nieuwe Patient", u"清除/新患者", u"清除 / 新病患", u"クリア /\u3000新規患者", u"Slett / Ny Pasient",
     u"Slet / Nyt Patient", u"Radera / Ny Patient"},
    // 44 Date of Birth
    {u"Date of Birth", u"Geburtsdatum", u"Date de naissance", u"Fecha de nacimiento",
     u"Data di nascita", u"Syntymäaika", u"Geboortedatum", u"出生日期", u"出生日期", u"生年月日",
     u"Fødselsdato", u"Fødselsdato", u"Födelsedatum"},
    // 45 Accept Current Scan?
    {u"Accept Current Scan?", u"Aktuellen Scan übernehmen?", u"Accepter le scan actuel\u00A0?",
     u"¿Aceptar la exploración actual?", u"Accettare la scansione corrente?",
     u"Hyväksytäänkö nykyinen skannaus?", u"Huidige scan accepteren?", u"接受当前扫描？", u"接受目前掃描？",
     u"現在のスキャンを採用しますか？", u"Godta gjeldende skanning?", u"Acceptér aktuel scanning?",
     u"Godkänn aktuell skanning?"},
    // 46 Accept as Pre-Void
    {u"Accept as Pre-Void", u"Als prämiktionell übernehmen", u"Accepter comme pré-mictionnel",
     u"Aceptar como premiccional", u"Accetta come pre-minzionale", u"Hyväksy ennen virtsaamista",
     u"Accepteren als vóór mictie", u"接受为排尿前", u"接受為排尿前", u"排尿前として採用", u"Godta som før vannlating",
     u"Acceptér som før vandladning", u"Godkänn som före miktion"},
    // 47 Accept as Post-Void
    {u"Accept as Post-Void", u"Als postmiktionell übernehmen", u"Accepter comme post-mictionnel",
     u"Aceptar como posmiccional", u"Accetta come post-minzionale", u"Hyväksy virtsaamisen jälkeen",
     u"Accepteren als na mictie", u"接受为排尿后", u"接受為排尿後", u"排尿後として採用", u"Godta som etter vannlating",
     u"Acceptér som efter vandladning", u"Godkänn som efter miktion"},
    // 48 Discard
    {u"Discard", u"Verwerfen", u"Rejeter", u"Descartar", u"Scarta", u"Hylkää", u"Verwerpen", u"放弃",
     u"捨棄", u"破棄", u"Forkast", u"Kassér", u"Förkasta"},
    // 49 Start
    {u"Start", u"Start", u"Démarrer", u"Iniciar", u"Avvia", u"Aloita", u"Start", u"开始", u"開始",
     u"開始", u"Start", u"Start", u"Starta"},
    // 50 Pre-Void
    {u"Pre-Void", u"Prämiktionell", u"Pré-mictionnel", u"Premiccional", u"Pre-minzionale",
     u"Ennen virtsaamista", u"Vóór mictie", u"排尿前", u"排尿前", u"排尿前", u"Før vannlating",
     u"Før vandladning", u"Före miktion"},
    // 51 Post-Void Residual
    {u"Post-Void Residual", u"Restharn", u"Résidu post-mictionnel", u"Residuo posmiccional",
     u"Residuo post-minzionale", u"Jäännösvirtsa", u"Residu na mictie", u"残余尿量", u"殘餘尿量", u"残尿量",
     u"Resturin", u"Residualurin", u"Residualurin"},
    // 52 Amount Voided
    {u"Amount Voided", u"Miktionsvolumen", u"Volume uriné", u"Volumen miccionado",
     u"Volume minzionale", u"Virtsattu määrä", u"Mictievolume", u"排尿量", u"排尿量", u"排尿量",
     u"Vannlatingsvolum", u"Vandladningsvolumen", u"Miktionsvolym"},
    // 53 Restart
    {u"Restart", u"Neustart", u"Redémarrage", u"Reanudar", u"Restart", u"Restart", u"Restart",
     u"重新开始", u"重新开始", u"再起動", u"Restart", u"Genstart", u"Restart"},
    // 54 Manual Measurement
    {u"Manual Measurement", u"Manuelle Messung", u"Mesure manuelle", u"Medición manual",
     u"Misurazione manuale", u"Manuaalinen mittaus", u"Handmatige meting", u"手动测量", u"手動測量",
     u"手動計測", u"Manuell måling", u"Manuel måling", u"Manuell mätning"},
    // 55 Accept
    {u"Accept", u"Übernehmen", u"Accepter", u"Aceptar", u"Accetta", u"Hyväksy", u"Accepteren",
     u"接受", u"接受", u"採用", u"Godta", u"Acceptér", u"Godkänn"},
    // 56 Simple
    {u"Simple", u"Einfach", u"Simple", u"Simple", u"Semplice", u"Yksinkertainen", u"Eenvoudig",
     u"简单", u"簡易", u"簡易", u"Enkel", u"Enkel", u"Enkel"},
    // 57 Advanced
    {u"Advanced", u"Erweitert", u"Avancé", u"Avanzado", u"Avanzato", u"Laajennettu", u"Geavanceerd",
     u"高级", u"進階", u"詳細", u"Avansert", u"Avanceret", u"Avancerad"},
    // 58 Residual Calculation
    {u"Residual Calculation", u"Restharnberechnung", u"Calcul du résidu", u"Cálculo del residuo",
     u"Calcolo del residuo", u"Jäännösvirtsan laskenta", u"Residuberekening", u"残余尿量计算", u"殘餘尿量計算",
     u"残尿量計算", u"Beregning av resturin", u"Beregning af residualurin",
     u"Beräkning av residualurin"},
    // 59 Report Format
    {u"Report Format", u"Berichtsformat", u"Format du rapport", u"Formato del informe",
     u"Formato del referto", u"Raportin muoto", u"Rapportformaat", u"报告格式", u"報告格式", u"レポート形式",
     u"Rapportformat", u"Rapportformat", u"Rapportformat"},
    // 60 Make this your default saving path from now on?
    {u"Make this your default saving path from now on?",
     u"Diesen Pfad ab jetzt als Standard-Speicherpfad verwenden?",
     u"Utiliser désormais ce chemin comme dossier d’enregistrement par défaut\u00A0?",
     u"¿Usar esta ruta como ruta de guardado predeterminada a partir de ahora?",
     u"Usare d’ora in poi questo percorso come percorso di salvataggio predefinito?",
     u"Käytetäänkö tätä polkua tästä lähtien oletustallennuspolkuna?",
     u"Dit pad voortaan als standaard opslagpad gebruiken?", u"是否将此路径设为默认保存路径？", u"是否將此路徑設為預設儲存路徑？",
     u"今後このパスを既定の保存先にしますか？", u"Vil du bruke denne banen som standard lagringssted fra nå av?",
     u"Vil du bruge denne sti som standardlagringssti fremover?",
     u"Vill du använda den här sökvägen som standard för att spara från och med nu?"},
};
// clang-format on
