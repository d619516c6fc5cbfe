//Maya ASCII 2024 scene
//Name: crate.ma
//Codeset: UTF-8
requires maya "2024";
currentUnit -l centimeter -a degree -t film;
fileInfo "application" "maya";
createNode transform -s -n "persp";
	setAttr ".t" -type "double3" 28 21 28 ;
createNode camera -s -n "perspShape" -p "persp";
	setAttr -k off ".v" no;
createNode transform -n "crate";
	rename -uid "6C1D2A10-4F3B-11EF-9A10-0A1B2C3D4E01";
	addAttr -ci true -sn "nts" -ln "notes" -dt "string";
	setAttr ".nts" -type "string" "Wooden cargo crate, one per deck slot.\n\\author Props team\n\\date 2026-11-30\n\\todo bake an ambient occlusion map\n\\requires crate_wood texture set";
createNode mesh -n "crateShape" -p "crate";
	setAttr -k off ".v";
	setAttr -s 8 ".vt[0:7]"  -0.5 -0.5 0.5 0.5 -0.5 0.5 -0.5 0.5 0.5 0.5 0.5 0.5
		 -0.5 0.5 -0.5 0.5 0.5 -0.5 -0.5 -0.5 -0.5 0.5 -0.5 -0.5;
	setAttr -s 6 -ch 24 ".fc[0:5]" -type "polyFaces"
		f 4 0 1 3 2
		f 4 2 3 5 4
		f 4 4 5 7 6
		f 4 6 7 1 0
		f 4 1 7 5 3
		f 4 6 0 2 4;
createNode blinn -n "crate_wood";
	addAttr -ci true -sn "nts" -ln "notes" -dt "string";
	setAttr ".nts" -type "string" "\\brief Planks with painted stencil.\n\\notes Keep specular low; the deck lights are harsh.";
createNode file -n "crate_wood_color";
	setAttr ".ftn" -type "string" "sourceimages/crate_wood_color.png";
select -ne :time1;
	setAttr ".o" 1;
select -ne :defaultShaderList1;
	setAttr -s 3 ".s";
connectAttr "crate_wood_color.oc" "crate_wood.c";
// End of crate.ma
