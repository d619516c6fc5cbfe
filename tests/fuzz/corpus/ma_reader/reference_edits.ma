//Maya ASCII 2024 scene
requires maya "2024";
file -r -ns "rig" -rfn "rigRN" "rig.ma";
createNode reference -n "rigRN";
	setAttr ".ed" -type "dataReferenceEdits" 
		"rigRN"
		"rigRN" 3
		0 "|rig:a" "|b" "-s -r "
		1 |rig:a "notes" "nts" ( " -ci 1" + " -dt \"string\"" )
		5 0 "rigRN" "a.b" "c.d" "rigRN.phl[1]" "rigRN.phl[2]" ""
		"rigRN" 2
		7 "fcurve" "x" 1 "add 0 1" 0
		2 "|rig:a" "notes" " -type \"string\" \"n\"";
// End of edits.ma
