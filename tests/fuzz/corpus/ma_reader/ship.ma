//Maya ASCII 2024 scene
//Name: ship.ma
//Codeset: UTF-8
file -rdi 1 -ns "crate" -rfn "crateRN" -op "v=0;" -typ "mayaAscii" "crate.ma";
file -r -ns "crate" -dr 1 -rfn "crateRN" -op "v=0;" -typ "mayaAscii" "crate.ma";
requires maya "2024";
currentUnit -l centimeter -a degree -t film;
fileInfo "application" "maya";
createNode transform -s -n "persp";
	addAttr -ci true -sn "nts" -ln "notes" -dt "string";
	setAttr ".t" -type "double3" 120 80 120 ;
	setAttr ".nts" -type "string" "Render camera for the turntable.";
createNode camera -s -n "perspShape" -p "persp";
	setAttr -k off ".v" no;
createNode transform -n "ship";
	rename -uid "6C1D2A10-4F3B-11EF-9A10-0A1B2C3D4E10";
	addAttr -ci true -sn "nts" -ln "notes" -dt "string";
	setAttr ".nts" -type "string" (
		"\\brief Cargo ship, hero asset of shot 010.\n"
		+ "\\author Jo Marsh\n\\date 2026-12-01\n"
		+ "\\requires crate.ma (referenced)\n"
		+ "\\notes Hull and sail share one UV set; scale is 1 unit = 1 m.\n"
		+ "\\todo weld the stern seam\n\\todo <b>re-check</b> the sail normals");
createNode mesh -n "hullShape" -p "ship";
	setAttr -k off ".v";
	setAttr -s 4 ".vt[0:3]"  -5 0 2 5 0 2 -5 0 -2 5 0 -2;
	setAttr -s 1 -ch 4 ".fc[0]" -type "polyFaces"
		f 4 0 1 3 2;
createNode mesh -n "hullShapeOrig" -p "ship";
	setAttr -k off ".v";
	setAttr ".io" yes;
createNode transform -n "sail" -p "ship";
	addAttr -ci true -sn "nts" -ln "notes" -dt "string";
	setAttr ".nts" -type "string" "\\brief Main sail.\n\\todo add a wind deformer";
createNode nurbsSurface -n "sailShape" -p "|ship|sail";
	setAttr -k off ".v";
	setAttr ".dvu" 0;
	setAttr ".dvv" 0;
createNode transform -n "deckLight";
createNode pointLight -n "deckLightShape" -p "deckLight";
	addAttr -ci true -sn "nts" -ln "notes" -dt "string";
	setAttr -k off ".v";
	setAttr ".in" 2.5;
	setAttr ".nts" -type "string" "\\brief Warm key light over the deck.\n\\author Lighting";
createNode lambert -n "hull_paint";
createNode file -n "hull_color";
	setAttr ".ftn" -type "string" "sourceimages/hull_color.<UDIM>.png";
createNode file -n "sail_color";
	setAttr ".ftn" -type "string" "sourceimages/sail_canvas.jpg";
createNode reference -n "crateRN";
	setAttr ".ed" -type "dataReferenceEdits" 
		"crateRN"
		"crateRN" 0;
lockNode -l 1 ;
createNode script -n "uiConfigurationScriptNode";
	setAttr ".b" -type "string" "// never run by the host; python(\"import os\");";
	setAttr ".st" 3;
select -ne :time1;
	setAttr ".o" 1;
select -ne :lambert1;
	setAttr ".c" -type "float3" 0.5 0.5 0.5 ;
connectAttr "hull_color.oc" "hull_paint.c";
// End of ship.ma
