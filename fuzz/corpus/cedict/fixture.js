export default {"all":[
["一心","一心","yi1 xin1","wholeheartedly",[],[]],
["一心一意","一心一意","yi1 xin1 yi1 yi4",["concentrating one's thoughts and efforts (idiom)","single-minded"],[],[]],
["一乾二淨","一干二净","yi1 gan1 er4 jing4",["thoroughly (idiom)","completely"],[],[]],
["綠水青山","绿水青山","lu:4 shui3 qing1 shan1","lit. green waters and green mountains (idiom)",[],[]],
["一不做，二不休","一不做，二不休","yi1 bu4 zuo4 , er4 bu4 xiu1","in for a penny, in for a pound (idiom)",[],[]],
["難兄難弟","难兄难弟","nan2 xiong1 nan2 di4",["lit. hard to tell the brothers apart (idiom)","fig. one is as bad as the other"],[],[]],
["難兄難弟","难兄难弟","nan4 xiong1 nan4 di4",["brothers in hardship (idiom)","fig. one is as bad as the other"],[],[]],
["一字千金","一字千金","yi1 zi4 qian1 jin1","(idiom) one word worth a thousand in gold",[],[]],
["一字千斤","一字千斤","yi1 zi4 qian1 jin1","(idiom) weighty words",[],[]],
["高山流水","高山流水","Gao1 shan1 liu2 shui3","lofty mountains and flowing water (idiom)",[],[]],
["欲蓋彌彰","欲盖弥彰","yu4 gai4 mi2 zhang1","the more you hide it, the more it shows (idiom)",[],[]],
["不","不","bu4","(negative prefix); not; no",[],[]],
["百分之百","百分之百","bai3 fen1 zhi1 bai3","a hundred percent",[0],[]]
],"variantLookup":[["一","一","yi1"]],"classifierLookup":[]}
