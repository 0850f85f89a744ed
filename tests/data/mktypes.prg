/* Makes the Harbour type fixtures: one table per driver with every
   field type the DBF driver knows, two records of real values each.
   Build and run in this directory:  hbmk2 mktypes.prg -gtcgi && ./mktypes */
REQUEST DBFNTX, DBFCDX, DBFFPT
#include "dbinfo.ch"

PROCEDURE Main()
   SET DATE FORMAT TO "mm/dd/yy"
   Make( "HBNTX", "DBFNTX", .F. )
   Make( "HBCDX", "DBFCDX", .F. )
   Make( "HBVFP", "DBFCDX", .T. )
RETURN

STATIC PROCEDURE Make( cName, cDriver, lVfp )
   LOCAL aStruct := { ;
      { "NAME",     "C",  20, 0 }, ;
      { "NOTE",     "C", 300, 0 }, ;
      { "AMOUNT",   "N",  10, 2 }, ;
      { "BORN",     "D",   8, 0 }, ;
      { "ACTIVE",   "L",   1, 0 }, ;
      { "MEMO",     "M",  10, 0 }, ;
      { "RATE",     "F",  12, 3 }, ;
      { "COUNT",    "I",   4, 0 }, ;
      { "SHORTINT", "I",   2, 0 }, ;
      { "PRICE",    "I",   4, 2 }, ;
      { "WEIGHT",   "B",   8, 3 }, ;
      { "SEEN",     "T",   8, 0 }, ;
      { "CASH",     "Y",   8, 4 }, ;
      { "ID",       "+",   4, 0 }, ;
      { "PHOTO",    "P",  10, 0 }, ;
      { "BLOB",     "W",  10, 0 }, ;
      { "OLE",      "G",  10, 0 }, ;
      { "CODE",     "Q",  12, 0 } }
   IF lVfp
      rddInfo( RDDI_TABLETYPE, DB_DBF_VFP, cDriver )
   ELSE
      AAdd( aStruct, { "STAMP",   "@",  8, 0 } )
      AAdd( aStruct, { "CHANGED", "=",  8, 0 } )
      AAdd( aStruct, { "VERSION", "^",  8, 0 } )
      AAdd( aStruct, { "CURDBL",  "Z",  8, 2 } )
      AAdd( aStruct, { "ANY",     "V",  10, 0 } )
   ENDIF
   dbCreate( cName, aStruct, cDriver )
   USE ( cName ) VIA ( cDriver ) EXCLUSIVE NEW
   Fill( "Ada Lovelace", 1234.5, hb_SToD( "18151210" ), .T., "Analytical engine", ;
         3.25, 42, -7, 19.99, 70.125, hb_SToT( "20240229134501250" ), 1234.5678, ;
         "ABC-123", lVfp )
   Fill( "Grace Hopper", -0.75, hb_SToD( "19061209" ), .F., "Compiler", ;
         -0.5, -100000, 300, -0.01, 0.001, hb_SToT( "19991231235959000" ), -0.0001, ;
         "Q", lVfp )
   USE
   Stamp( cName + ".dbf" )
RETURN

/* a fixed last-update date, 29 February 2024, so the files do not
   change from run to run */
STATIC PROCEDURE Stamp( cFile )
   LOCAL h := FOpen( cFile, 2 )
   FSeek( h, 1 )
   FWrite( h, Chr( 124 ) + Chr( 2 ) + Chr( 29 ) )
   FClose( h )
RETURN

STATIC PROCEDURE Fill( cName, nAmount, dBorn, lActive, cMemo, nRate, nCount, ;
                       nShort, nPrice, nWeight, tSeen, nCash, cCode, lVfp )
   dbAppend()
   FIELD->NAME     := cName
   FIELD->NOTE     := cName + " " + Replicate( "-", 250 ) + "|"
   FIELD->AMOUNT   := nAmount
   FIELD->BORN     := dBorn
   FIELD->ACTIVE   := lActive
   FIELD->MEMO     := cMemo
   FIELD->RATE     := nRate
   FIELD->COUNT    := nCount
   FIELD->SHORTINT := nShort
   FIELD->PRICE    := nPrice
   FIELD->WEIGHT   := nWeight
   FIELD->SEEN     := tSeen
   IF ! lVfp
      /* the driver refuses every value for a currency field of this
         table type, so it keeps its empty value there */
      FIELD->CASH  := nCash
   ENDIF
   FIELD->PHOTO    := Chr( 137 ) + "PNG" + Chr( 0 )
   FIELD->BLOB     := Chr( 0 ) + Chr( 1 ) + Chr( 2 )
   FIELD->OLE      := "OLE" + Chr( 0 )
   FIELD->CODE     := cCode
   IF ! lVfp
      FIELD->STAMP  := tSeen
      FIELD->CURDBL := nAmount
      FIELD->ANY    := cCode
   ENDIF
RETURN
